#pragma once

#include "engine/packet/Packet.h"
#include "network/http/HttpMessage.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Network {

// Limits on what a peer may make a session buffer: a head that has not ended within this many
// bytes, or a declared body above this size, is refused.
constexpr std::uint32_t kMaxHttpHeadBytes = 64 * 1024;
constexpr std::uint32_t kMaxHttpBodyBytes = 16 * 1024 * 1024;

// Cuts one message off the front of a link's received bytes. False: the bytes are not a valid
// message (logged). True with Body set: one message was parsed and its bytes taken off the data.
// True with Body empty: the message is not complete yet and nothing was taken. The record is
// filled afresh on every call. The body is a view into the data, which it keeps alive.
//
// One parser serves one link and is called again with the same unread bytes plus the new ones:
// it remembers how far it has looked for the end of the head, and once the head is read, how
// many bytes the whole message takes, so a message arriving in many reads is scanned once.
class HttpMessageParser {
public:
    bool ParseRequest(const Tamsel::PacketPtr& data, SHttpRequest& request);
    bool ParseResponse(const Tamsel::PacketPtr& data, SHttpResponse& response);
    // The bytes (head and body) of the message under way once its head has been read; 0 before,
    // and once it has been taken.
    std::uint64_t PendingMessageBytes() const { return m_messageSize; }

private:
    enum class EHeadState;
    enum class EFirstLine;
    struct SParsedHead;

    template <class Message, class FirstLineReader>
    bool _ParseMessage(const Tamsel::PacketPtr& data, Message& message, FirstLineReader readFirstLine);
    EHeadState _ReadHead(Tamsel::Packet& data, SParsedHead& head, std::vector<std::string_view>& words);
    EHeadState _FindHead(const Tamsel::Packet& data, SParsedHead& head);
    static bool _ReadHeaderLines(SParsedHead& head);
    static bool _BodyHasArrived(const Tamsel::Packet& data, const SParsedHead& head);
    static void _TakeBody(const Tamsel::PacketPtr& data, const SParsedHead& head, Tamsel::PacketPtr& body);
    static EFirstLine _ReadStatusCode(std::string_view word, std::int32_t& code);
    void _Restart();

    // Unread bytes already searched for the end of the head without finding it.
    std::size_t m_searched = 0;
    // Head and body of the message under way, once its head has been read; 0 before.
    std::uint64_t m_messageSize = 0;
};

} // namespace Network
