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

// Cuts one message off the front of a session's received bytes. False: the bytes are not a valid
// message (logged). True with Body set: one message was parsed and its bytes taken off the data.
// True with Body empty: the message is not complete yet and nothing was taken. The record is
// filled afresh on every call.
class HttpMessageParser {
public:
    static bool ParseRequest(Tamsel::Packet& data, SHttpRequest& request);
    static bool ParseResponse(Tamsel::Packet& data, SHttpResponse& response);

private:
    enum class EHeadState;
    enum class EFirstLine;
    struct SParsedHead;

    template <class Message, class FirstLineReader>
    static bool _ParseMessage(Tamsel::Packet& data, Message& message, FirstLineReader readFirstLine);
    static EHeadState _ReadHead(Tamsel::Packet& data, SParsedHead& head, std::vector<std::string_view>& words);
    static EHeadState _FindHead(const Tamsel::Packet& data, SParsedHead& head);
    static bool _ReadHeaderLines(SParsedHead& head);
    static void _TakeBody(Tamsel::Packet& data, const SParsedHead& head, Tamsel::PacketPtr& body);
    static EFirstLine _ReadStatusCode(std::string_view word, std::int32_t& code);
};

} // namespace Network
