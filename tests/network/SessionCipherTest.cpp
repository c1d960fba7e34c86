#include "network/LinkCloseReason.h"
#include "network/SessionCipher.h"

#include <gtest/gtest.h>

#include <array>

namespace Network {
namespace {

// AES-128-CBC with the default vector 00 01 .. 0F: the first block of the published CBC-AES128
// example. Peers that agree on this block agree on the cipher.
TEST(SessionCipherTest, DefaultVectorMatchesTheReferenceBlock)
{
    const std::array<std::uint8_t, 16> key = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                                              0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
    const std::array<std::uint8_t, 16> plain = {0x6b, 0xc1, 0xbe, 0xe2, 0x2e, 0x40, 0x9f, 0x96,
                                                0xe9, 0x3d, 0x7e, 0x11, 0x73, 0x93, 0x17, 0x2a};
    const std::array<std::uint8_t, 16> cipher = {0x76, 0x49, 0xab, 0xac, 0x81, 0x19, 0xb2, 0x46,
                                                 0xce, 0xe9, 0x8e, 0x9b, 0x12, 0xe9, 0x19, 0x7d};
    std::array<std::uint8_t, 16> data = plain;
    ASSERT_TRUE(AesCbcEncryptInPlace(key.data(), data.data(), data.size()));
    EXPECT_EQ(data, cipher);
    ASSERT_TRUE(AesCbcDecryptInPlace(key.data(), data.data(), data.size()));
    EXPECT_EQ(data, plain);
}

TEST(SessionCipherTest, RefusesPartialBlocksAndFollowsTheConfiguredVector)
{
    std::array<std::uint8_t, 32> key{};
    std::array<std::uint8_t, 32> data{};
    EXPECT_FALSE(AesCbcEncryptInPlace(key.data(), data.data(), 15));
    EXPECT_FALSE(AesCbcDecryptInPlace(key.data(), data.data(), 17));
    EXPECT_EQ(PaddedCipherLength(10), 16u);
    EXPECT_EQ(PaddedCipherLength(16), 16u);
    EXPECT_EQ(PaddedCipherLength(0), 0u);

    const SessionIV original = GetSessionIV();
    std::array<std::uint8_t, 32> withDefault{};
    ASSERT_TRUE(AesCbcEncryptInPlace(key.data(), withDefault.data(), withDefault.size()));
    SessionIV other{};
    other.fill(0x5A);
    SetSessionIV(other);
    ASSERT_TRUE(AesCbcEncryptInPlace(key.data(), data.data(), data.size()));
    SetSessionIV(original);
    EXPECT_NE(data, withDefault);
}

TEST(LinkCloseReasonTest, TextsOfTheTableAndUnknown)
{
    EXPECT_STREQ(LinkCloseReasonToString(eLinkCloseLocal), "Local close actively!");
    EXPECT_STREQ(LinkCloseReasonToString(eLinkCloseInvalidPacketFormat), "Invalidate packet format!");
    EXPECT_STREQ(LinkCloseReasonToString(eLinkCloseOperationTimeOut), "Operation timeout!");
    EXPECT_STREQ(LinkCloseReasonToString(12), "Unknown error!");
    EXPECT_STREQ(LinkCloseReasonToString(255), "Unknown error!");
}

} // namespace
} // namespace Network
