#pragma once

#include <cstddef>
#include <cstdint>

// The screenshot block that the hook's emulator side fills and the robot reads: the shared memory
// named by HookChannel::SharedBlockName (after the block's own use count) holds a 16-byte header, then the pixels, rows
// top to bottom, each pixel's bytes blue, green, red, alpha.
struct SHookFrameHeader {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
    std::int32_t size = 0; // bytes of pixel data
};

inline constexpr const char* kHookServerName = "COCHookServer";
inline constexpr std::int32_t kHookFrameWidth = 800;
inline constexpr std::int32_t kHookFrameHeight = 666;
inline constexpr std::int32_t kHookFrameHeaderSize = 16;
inline constexpr std::int32_t kHookFramePixelCapacity = kHookFrameWidth * kHookFrameHeight * 4;
// The user size of the block: the header and the largest frame.
inline constexpr std::int32_t kHookBlockSize = kHookFrameHeaderSize + kHookFramePixelCapacity;

// The header as it stands in a mapped block (no alignment needed).
SHookFrameHeader ReadHookFrameHeader(const void* block);

// Writes the header as given, whatever it claims, and then as many of the pixel bytes as the
// block of blockSize bytes holds after the header. The number of pixel bytes written.
std::size_t WriteHookFrame(void* block, std::size_t blockSize, const SHookFrameHeader& header, const void* pixels,
                           std::size_t byteCount);
