#include "network/PacketLimits.h"

#include <algorithm>
#include <limits>

namespace Network {

std::uint32_t MaxPacketSize = 16384;
std::uint32_t ReadBufferSize = 131072;
std::uint32_t DefaultOutMsgHighWaterMark = 128;

namespace {
constexpr std::uint32_t kReadBufferFrames = 8;
}

void SetMaxPacketSize(std::uint32_t size)
{
    MaxPacketSize = size;
    const std::uint64_t buffer = std::uint64_t{size} * kReadBufferFrames;
    ReadBufferSize = buffer > std::numeric_limits<std::uint32_t>::max() ? size : static_cast<std::uint32_t>(buffer);
}

void SetReadBufferSize(std::uint32_t size)
{
    const std::uint64_t minimum = std::uint64_t{MaxPacketSize} * kReadBufferFrames;
    ReadBufferSize = size < minimum ? static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                          minimum, std::numeric_limits<std::uint32_t>::max()))
                                    : size;
}

void SetDefaultOutMsgHighWaterMark(std::uint32_t count)
{
    DefaultOutMsgHighWaterMark = count;
}

std::uint32_t GetMaxPacketSize()
{
    return MaxPacketSize;
}

} // namespace Network
