#include "network/InetAddr.h"
#include "network/ProtocolType.h"
#include "network/SRawAddr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Network {
namespace {

TEST(SRawAddrTest, OrdersByPortThenHostText)
{
    std::vector<SRawAddr> addresses = {
        {"10.0.0.2", 8080}, {"10.0.0.1", 80}, {"10.0.0.2", 80}, {"10.0.0.10", 80}, {"9.9.9.9", 8080}};
    std::sort(addresses.begin(), addresses.end());
    const std::vector<SRawAddr> expected = {
        {"10.0.0.1", 80}, {"10.0.0.10", 80}, {"10.0.0.2", 80}, {"10.0.0.2", 8080}, {"9.9.9.9", 8080}};
    EXPECT_EQ(addresses, expected);
    EXPECT_FALSE(SRawAddr("a", 1) == SRawAddr("a", 2));
}

TEST(ProtocolTypeTest, NamesRoundTripExactly)
{
    for (std::int32_t value = eProtocolTCP; value < eProtocolUnknown; ++value)
        EXPECT_EQ(ProtocolTypeFromString(ProtocolTypeToString(value)), value);
    EXPECT_STREQ(ProtocolTypeToString(2), "TCPRaw");
    EXPECT_STREQ(ProtocolTypeToString(9), "Unknown");
    EXPECT_STREQ(ProtocolTypeToString(-1), "Unknown");
    EXPECT_EQ(ProtocolTypeFromString("tcp"), eProtocolUnknown);
}

TEST(InetAddrTest, EmptyHostIsAnyAddressWithThePort)
{
    InetAddr address("", 8115);
    EXPECT_TRUE(address.IsValid());
    EXPECT_EQ(address.GetFamily(), AF_INET);
    EXPECT_EQ(address.GetPort(), 8115);
    EXPECT_EQ(address.GetHostAddr(), "0.0.0.0");
    EXPECT_FALSE(address.IsAny());
    EXPECT_TRUE(InetAddr::AnyAddr.IsAny());
    EXPECT_TRUE(InetAddr("", 0).IsAny());
    EXPECT_EQ(InetAddr::GetAddrSize(), 16u);
}

TEST(InetAddrTest, DottedAndNamedHosts)
{
    InetAddr dotted("192.168.1.20", 80);
    EXPECT_EQ(dotted.GetHostAddr(), "192.168.1.20");
    EXPECT_EQ(dotted.GetRaw().sin_port, htons(80));

    InetAddr named("localhost", 1);
    EXPECT_TRUE(named.IsValid());
    EXPECT_EQ(named.GetHostAddr(), "127.0.0.1");
}

TEST(InetAddrTest, UnresolvableHostIsAFailureNotTheAnyAddress)
{
    InetAddr address;
    EXPECT_FALSE(address.Set("no-such-host.invalid", 8115));
    EXPECT_FALSE(address.IsValid());
    EXPECT_NE(address.GetHostAddr(), "0.0.0.0");
    EXPECT_TRUE(address.Set("127.0.0.1", 8115));
    EXPECT_TRUE(address.IsValid());
}

TEST(InetAddrTest, AssignmentFromRawClearsPadding)
{
    sockaddr_in raw;
    std::memset(&raw, 0xAB, sizeof(raw));
    raw.sin_family = AF_INET;
    raw.sin_port = htons(7);
    raw.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    InetAddr address;
    address = raw;
    EXPECT_EQ(address.GetPort(), 7);
    EXPECT_EQ(address.GetHostAddr(), "127.0.0.1");
    const unsigned char zero[8] = {};
    EXPECT_EQ(std::memcmp(address.GetRaw().sin_zero, zero, 8), 0);
}

} // namespace
} // namespace Network
