#include "engine/packet/MsgEncoding.h"

#include <array>

namespace Tamsel {

namespace {

struct SEncodingInfo {
    std::uint32_t value;
    const char* name;
    std::string_view parsedName;
    const char* contentType;
};

constexpr std::array<SEncodingInfo, 5> kEncodings{{
    {eMsgEncodingBinary, "Binary", "Binary", "application/octet-stream"},
    {eMsgEncodingPacket, "Packet", "Packet", "application/octet-stream"},
    {eMsgEncodingXML, "XML", "XML", "application/xml"},
    {eMsgEncodingJSON, "JSON", "JSON", "application/json"},
    // The name is written in lower case but parsed only in this spelling; peers rely on both.
    {eMsgEncodingTextHtml, "text/html", "Text/Html", "text/html"},
}};

const SEncodingInfo* Find(std::uint32_t encoding)
{
    for (const SEncodingInfo& info : kEncodings)
        if (info.value == encoding)
            return &info;
    return nullptr;
}

} // namespace

const char* GetMsgEncodingName(std::uint32_t encoding)
{
    const SEncodingInfo* info = Find(encoding);
    return info ? info->name : "Unknown";
}

std::uint32_t ParseMsgEncoding(std::string_view name)
{
    for (const SEncodingInfo& info : kEncodings)
        if (info.parsedName == name)
            return info.value;
    return eMsgEncodingAll;
}

const char* GetMsgEncodingContentType(std::uint32_t encoding)
{
    const SEncodingInfo* info = Find(encoding);
    return info ? info->contentType : "application/octet-stream";
}

} // namespace Tamsel
