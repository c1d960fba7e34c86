#include "protocol/FrameHeader.h"

#include <gtest/gtest.h>

#include <array>

namespace Network {
namespace {

TEST(FrameHeaderTest, LittleEndianLengthThenKind)
{
    std::array<std::uint8_t, 8> bytes{};
    bytes.fill(0xEE);
    FrameHeader{0x01020304, ePacketInternal}.Write(bytes.data());
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 8>{0x04, 0x03, 0x02, 0x01, 0x30, 0x00, 0xEE, 0xEE}));

    FrameHeader::WriteKind(bytes.data(), 0xFF41);
    const FrameHeader read = FrameHeader::Read(bytes.data());
    EXPECT_EQ(read.length, 0x01020304u);
    EXPECT_EQ(read.kind, 0xFF41);
}

} // namespace
} // namespace Network
