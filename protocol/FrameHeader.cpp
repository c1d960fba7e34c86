#include "protocol/FrameHeader.h"

namespace Network {

FrameHeader FrameHeader::Read(const std::uint8_t* bytes)
{
    FrameHeader header;
    header.length = std::uint32_t{bytes[0]} | (std::uint32_t{bytes[1]} << 8) | (std::uint32_t{bytes[2]} << 16)
        | (std::uint32_t{bytes[3]} << 24);
    header.kind = static_cast<std::uint16_t>(bytes[KindOffset] | (bytes[KindOffset + 1] << 8));
    return header;
}

void FrameHeader::Write(std::uint8_t* bytes) const
{
    WriteLength(bytes, length);
    WriteKind(bytes, kind);
}

void FrameHeader::WriteLength(std::uint8_t* header, std::uint32_t length)
{
    for (int i = 0; i < 4; ++i)
        header[i] = static_cast<std::uint8_t>(length >> (8 * i));
}

void FrameHeader::WriteKind(std::uint8_t* header, std::uint16_t kind)
{
    header[KindOffset] = static_cast<std::uint8_t>(kind);
    header[KindOffset + 1] = static_cast<std::uint8_t>(kind >> 8);
}

} // namespace Network
