#pragma once

// Feeding a session's receive side the way an engine does, in reads whose sizes the input picks.

#include "../../tests/network/SessionTestSupport.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <memory>
#include <vector>
#include <cstdint>

namespace Fuzz {

// The session key of the encrypted link that the session target sets up; the encrypted frames
// among its seeds are encrypted under it.
constexpr std::array<std::uint8_t, 16> kSessionKey = {0x51, 0x75, 0x69, 0x6C, 0x6C, 0x66, 0x65, 0x72,
                                                      0x6E, 0x2D, 0x66, 0x75, 0x7A, 0x7A, 0x21, 0x00};

// The largest frame payload the session targets set: too-large frames are in reach, and each
// session's receive buffer (eight frames) stays small.
constexpr std::uint32_t kMaxPacketSize = 2048;

// Once per process, for the targets that make sessions: InitializeProcess and the packet limit.
void InitializeSessions();

// The services whose links a target's inputs pick from, made once per process.
class ServiceSet {
public:
    // A service as the network tests make it (an encrypted server generates its key pair).
    Network::ServiceInfo* Add(Network::ProtocolType protocol, bool isServer, const char* name);
    // One of them, by a byte from the back of the input, in the order they were added.
    Network::ServiceInfo* Pick(FuzzedDataProvider& input) const;

private:
    std::vector<std::unique_ptr<Network::ServiceInfo>> m_services;
};

// A session of the service, opened as an engine opens a link, with a recording handler.
struct OpenedSession {
    explicit OpenedSession(Network::ServiceInfo* service) : session(service, manager) { session.Open(); }

    Network::Testing::RecordingManager manager;
    Network::Testing::TestSession session;
};

// Handler answers the input chooses: whether messages are taken and whether the link survives a
// wrong packet.
void ChooseHandlerAnswers(FuzzedDataProvider& input, Network::Testing::RecordingHandler& handler);

// The input's remaining bytes as consecutive reads. Each read's size is a 16-bit number from the
// end of the input (0 or none left: everything that remains); the bytes come from the front.
// Stops when the session breaks the stream.
void FeedInReads(FuzzedDataProvider& input, Network::Testing::TestSession& session);

} // namespace Fuzz
