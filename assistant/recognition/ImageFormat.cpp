#include "assistant/recognition/ImageFormat.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

class Header {
public:
    Header(const void* bytes, std::size_t size) : m_bytes(static_cast<const std::uint8_t*>(bytes)), m_size(size) {}

    bool StartsWith(std::string_view signature) const { return Has(0, signature); }
    bool Has(std::size_t offset, std::string_view text) const
    {
        return Fits(offset, text.size()) && std::memcmp(m_bytes + offset, text.data(), text.size()) == 0;
    }
    bool Fits(std::size_t offset, std::size_t count) const { return offset <= m_size && count <= m_size - offset; }
    std::uint8_t Byte(std::size_t offset) const { return m_bytes[offset]; }
    std::uint32_t BigEndian16(std::size_t offset) const { return (std::uint32_t{m_bytes[offset]} << 8) | m_bytes[offset + 1]; }
    std::uint32_t BigEndian32(std::size_t offset) const { return (BigEndian16(offset) << 16) | BigEndian16(offset + 2); }

private:
    const std::uint8_t* m_bytes;
    std::size_t m_size;
};

// Sides that do not fit the record's 32 bits are given as the largest it holds: far too large.
std::int32_t Side(std::uint32_t value)
{
    return value > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(value);
}

// The first chunk after the signature is IHDR: width and height, big-endian.
std::optional<SSize> PngSize(const Header& header)
{
    if (!header.Has(12, "IHDR") || !header.Fits(16, 8))
        return std::nullopt;
    return SSize{Side(header.BigEndian32(16)), Side(header.BigEndian32(20))};
}

bool IsStartOfFrame(std::uint8_t marker)
{
    // SOF0 to SOF15, without DHT (C4), JPG (C8) and DAC (CC), which share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Segments after the start of image, each a marker and a big-endian length that counts itself,
// up to the first start of frame: precision, then height and width. Markers may be padded with
// 0xFF bytes; the markers without a length (RST0 to RST7, TEM) stand alone.
std::optional<SSize> JpegSize(const Header& header)
{
    std::size_t at = 2;
    while (header.Fits(at, 2) && header.Byte(at) == 0xFF) {
        const std::uint8_t marker = header.Byte(at + 1);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xD8 || marker == 0xD9 || !header.Fits(at + 2, 2))
            return std::nullopt;
        const std::uint32_t length = header.BigEndian16(at + 2);
        if (length < 2)
            return std::nullopt;
        if (IsStartOfFrame(marker)) {
            if (length < 7 || !header.Fits(at + 4, 5))
                return std::nullopt;
            return SSize{Side(header.BigEndian16(at + 7)), Side(header.BigEndian16(at + 5))};
        }
        at += 2 + length;
    }
    return std::nullopt;
}

} // namespace

std::optional<SEncodedImageHeader> ReadEncodedImageHeader(const void* bytes, std::size_t byteCount)
{
    if (!bytes)
        return std::nullopt;
    const Header header(bytes, byteCount);
    std::optional<SSize> size;
    EImageFormat format{};
    if (header.StartsWith(std::string_view("\x89PNG\r\n\x1A\n", 8))) {
        format = EImageFormat::ePng;
        size = PngSize(header);
    } else if (header.StartsWith("\xFF\xD8\xFF")) {
        format = EImageFormat::eJpeg;
        size = JpegSize(header);
    }
    if (!size)
        return std::nullopt;
    return SEncodedImageHeader{format, *size};
}
