#include "engine/log/MemoryLogListener.h"
#include "network/NetworkCryption.h"
#include "network/ServiceInfo.h"
#include "network/StreamReceiveBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(StreamReceiveBufferTest, DeliveredViewsOutliveTheMoveToAFreshBuffer)
{
    StreamReceiveBuffer buffer(64, 32);
    std::uint32_t room = 0;
    std::uint8_t* place = buffer.PrepareWrite(room);
    ASSERT_EQ(room, 64u);
    for (int i = 0; i < 40; ++i)
        place[i] = static_cast<std::uint8_t>(i);
    buffer.CommitWrite(40);

    Tamsel::PacketPtr data = buffer.GetData();
    Tamsel::PacketPtr view(new Tamsel::Packet(data, data->GetReadPtr(), 30));
    data->Skip(30);

    place = buffer.PrepareWrite(room);
    EXPECT_NE(buffer.GetData().get(), data.get());
    EXPECT_EQ(buffer.GetData()->GetUnreadSize(), 10u);
    EXPECT_EQ(buffer.GetData()->GetReadPtr()[0], 30);
    place[0] = 0xFF;
    buffer.CommitWrite(1);
    data.Release();
    EXPECT_EQ(view->GetReadPtr()[29], 29);
}

// One message larger than the buffer arrives in many reads. Its unread rest moves to a buffer
// twice its size whenever it outgrows the room, so each read still gets a large room and the
// rest moves a handful of times in all, not on every read.
TEST(StreamReceiveBufferTest, GrowingRestMovesToABufferTwiceItsSize)
{
    constexpr std::uint32_t kRead = 64 * 1024;
    constexpr std::uint32_t kTotal = 4 * 1024 * 1024;
    StreamReceiveBuffer buffer(128 * 1024, 8 * 1024);
    const Tamsel::Packet* current = buffer.GetData().get();
    int moves = 0;
    for (std::uint32_t written = 0; written < kTotal;) {
        std::uint32_t room = 0;
        std::uint8_t* place = buffer.PrepareWrite(room);
        if (buffer.GetData().get() != current) {
            current = buffer.GetData().get();
            ++moves;
        }
        const std::uint32_t n = std::min({room, kRead, kTotal - written});
        for (std::uint32_t i = 0; i < n; ++i)
            place[i] = static_cast<std::uint8_t>((written + i) % 251);
        buffer.CommitWrite(n);
        written += n;
    }
    EXPECT_LE(moves, 6);
    const Tamsel::Packet& data = *buffer.GetData();
    ASSERT_EQ(data.GetUnreadSize(), kTotal);
    std::uint32_t wrong = 0;
    for (std::uint32_t i = 0; i < kTotal; ++i)
        wrong += data.GetReadPtr()[i] != i % 251;
    EXPECT_EQ(wrong, 0u);
}

} // namespace
} // namespace Network
