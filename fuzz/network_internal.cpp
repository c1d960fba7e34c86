// The internal messages a session takes from its peer (heartbeat and session-key exchange), each
// dispatched on the kind of session that meets it: a plain link, an encrypted client waiting for
// the server's public key, and an encrypted server waiting for the client's session key. Hostile
// public keys and encrypted session keys reach the RSA code this way.
//
// Input: the message payload (its 32-bit id first); the last byte picks the receiver.

#include "support/FuzzSupport.h"
#include "support/SessionFeed.h"

#include "engine/core/Exception.h"

#include <vector>

namespace {

Fuzz::ServiceSet* g_services = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitializeSessions();
    g_services = new Fuzz::ServiceSet;
    g_services->Add(Network::eProtocolTCP, false, "FuzzPlain");
    g_services->Add(Network::eProtocolTCPS, false, "FuzzEncryptedClient");
    g_services->Add(Network::eProtocolTCPS, true, "FuzzEncryptedServer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    Fuzz::OpenedSession receiver(g_services->Pick(input));

    // The payload in a block of its own exact size, so that reading one byte too far is caught.
    std::vector<std::uint8_t> bytes = input.ConsumeRemainingBytes<std::uint8_t>();
    Tamsel::Packet payload(Tamsel::PacketPtr(), bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    try {
        receiver.session.Dispatch(payload);
    } catch (const Tamsel::RangeException&) {
        // A message cut short: the session breaks the stream.
    }
    return 0;
}
