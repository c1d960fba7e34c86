#include "platform/hook/HookFrame.h"

#include <algorithm>
#include <cstring>

SHookFrameHeader ReadHookFrameHeader(const void* block)
{
    const auto* bytes = static_cast<const std::uint8_t*>(block);
    SHookFrameHeader header;
    std::memcpy(&header.width, bytes, 4);
    std::memcpy(&header.height, bytes + 4, 4);
    std::memcpy(&header.bitsPerPixel, bytes + 8, 4);
    std::memcpy(&header.size, bytes + 12, 4);
    return header;
}

std::size_t WriteHookFrame(void* block, std::size_t blockSize, const SHookFrameHeader& header, const void* pixels,
                           std::size_t byteCount)
{
    if (blockSize < static_cast<std::size_t>(kHookFrameHeaderSize))
        return 0;
    auto* bytes = static_cast<std::uint8_t*>(block);
    std::memcpy(bytes, &header.width, 4);
    std::memcpy(bytes + 4, &header.height, 4);
    std::memcpy(bytes + 8, &header.bitsPerPixel, 4);
    std::memcpy(bytes + 12, &header.size, 4);
    const std::size_t written = pixels ? std::min(byteCount, blockSize - kHookFrameHeaderSize) : 0;
    if (written)
        std::memcpy(bytes + kHookFrameHeaderSize, pixels, written);
    return written;
}
