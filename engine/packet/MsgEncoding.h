#pragma once

#include <cstdint>
#include <string_view>

namespace Tamsel {

// The message encodings a network service can declare (bit values).
enum MsgEncoding : std::uint32_t {
    eMsgEncodingBinary = 1,
    eMsgEncodingPacket = 2,
    eMsgEncodingXML = 4,
    eMsgEncodingJSON = 8,
    eMsgEncodingTextHtml = 16,
    eMsgEncodingAll = 31,
};

// "Binary", "Packet", "XML", "JSON", "text/html"; "Unknown" for any other value.
const char* GetMsgEncodingName(std::uint32_t encoding);
// The exact names "Binary", "Packet", "XML", "JSON" and "Text/Html"; any other name gives all
// five bits (31).
std::uint32_t ParseMsgEncoding(std::string_view name);
// The HTTP content type; "application/octet-stream" for the binary forms and unknown values.
const char* GetMsgEncodingContentType(std::uint32_t encoding);

} // namespace Tamsel
