#pragma once

#include <cstddef>
#include <cstdint>

namespace Network {

// The kind field of a frame. Kinds 1 to 63 without a name are accepted and skipped; 65 and
// above break the stream.
enum PacketType : std::uint16_t {
    ePacketNormal = 0,
    ePacketBroadcast = 16,
    ePacketEncrypted = 32,
    ePacketInternal = 48,
    ePacketAutoSplitLarge = 64,
};

// The 6 bytes in front of every framed message: the payload length (bytes after the header) and
// the kind, both little-endian.
struct FrameHeader {
    static constexpr std::size_t Size = 6;
    static constexpr std::size_t KindOffset = 4;

    std::uint32_t length = 0;
    std::uint16_t kind = ePacketNormal;

    // Reads a header from 6 bytes (no alignment needed).
    static FrameHeader Read(const std::uint8_t* bytes);
    // Writes the header into 6 bytes.
    void Write(std::uint8_t* bytes) const;
    // Overwrites only the kind field of a header in place.
    static void WriteKind(std::uint8_t* header, std::uint16_t kind);
    static void WriteLength(std::uint8_t* header, std::uint32_t length);
};

} // namespace Network
