#include "engine/log/MemoryLogListener.h"
#include "network/NetworkCryption.h"
#include "network/ServiceInfo.h"

#include <gtest/gtest.h>

#include <cctype>

namespace Network {
namespace {

TEST(ServiceInfoTest, CopiesTheDescriptionAndStartsCountersAtZero)
{
    ServiceInfoBase description("GameServer", SRawAddr("10.0.0.1", 8115), false, eProtocolTCP, 2, "", "", 0, -1);
    description.QQTGWString = "tgw";
    description.SentMsgCount.Add(5);
    description.CurConnections = 3;
    ServiceInfo service(description);
    EXPECT_EQ(service.Name, "GameServer");
    EXPECT_EQ(service.Address, SRawAddr("10.0.0.1", 8115));
    EXPECT_EQ(service.QQTGWString, "tgw");
    EXPECT_EQ(service.WrongPacket, 5);
    EXPECT_EQ(service.MsgHighWaterMark, 128);
    EXPECT_EQ(service.SentMsgCount.Get(), 0u);
    EXPECT_EQ(service.CurConnections, 0);
    EXPECT_TRUE(service.CreateCryption());
    EXPECT_EQ(service.GetCryption(), nullptr);
    EXPECT_TRUE(service.IsValidClient("8.8.8.8"));
}

TEST(ServiceInfoTest, UnreadableClientListAdmitsNobody)
{
    Tamsel::ScopedLogCapture log;
    ServiceInfoBase description("Admin", SRawAddr("", 9000), true, eProtocolTCP, 2, "", "10.0.0.1;10.0.0.300", 0, -1);
    ServiceInfo service(description);
    EXPECT_TRUE(log.Contains("_ipValidator.FromString failed "));
    EXPECT_FALSE(service.IsValidClient("10.0.0.1"));
    EXPECT_FALSE(service.IsValidClient("10.0.0.2"));
}

TEST(NetworkCryptionTest, RandomStringTakesClassesInTurns)
{
    const Tamsel::String text = NetworkCryption::RandomString(9);
    ASSERT_EQ(text.size(), 9u);
    EXPECT_TRUE(std::islower(static_cast<unsigned char>(text[0])) && std::islower(static_cast<unsigned char>(text[1])));
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(text[2])) && std::isupper(static_cast<unsigned char>(text[3])));
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[4])) && std::isdigit(static_cast<unsigned char>(text[5])));
    EXPECT_TRUE(std::ispunct(static_cast<unsigned char>(text[6])) && std::ispunct(static_cast<unsigned char>(text[7])));
    EXPECT_TRUE(std::islower(static_cast<unsigned char>(text[8])));
    const Tamsel::String three = NetworkCryption::RandomString(3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(three[2])));
    EXPECT_TRUE(NetworkCryption::RandomString(0).empty());
}

} // namespace
} // namespace Network
