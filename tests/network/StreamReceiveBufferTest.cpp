#include "network/StreamReceiveBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Network {
namespace {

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

// Once no delivered view holds it, the buffer takes the unread rest back to its start instead of
// moving to a fresh one: a busy link reuses one buffer rather than touching new pages for ever.
TEST(StreamReceiveBufferTest, ABufferNoViewHoldsIsReusedAndKeepsItsRest)
{
    StreamReceiveBuffer buffer(64, 32);
    const Tamsel::Packet* first = buffer.GetData().get();
    std::uint32_t room = 0;
    std::uint8_t* place = buffer.PrepareWrite(room);
    for (int i = 0; i < 50; ++i)
        place[i] = static_cast<std::uint8_t>(i);
    buffer.CommitWrite(50);
    buffer.GetData()->Skip(45);

    // A read still being completed holds the block too; the caller says so.
    const Tamsel::PacketPtr completedRead = buffer.GetData();
    place = buffer.PrepareWrite(room, 1);
    EXPECT_EQ(buffer.GetData().get(), first);
    EXPECT_EQ(room, 64u - 5u);
    EXPECT_EQ(buffer.GetData()->GetUnreadSize(), 5u);
    EXPECT_EQ(buffer.GetData()->GetReadPtr()[0], 45);
    EXPECT_EQ(place, buffer.GetData()->GetReadPtr() + 5);
}

TEST(StreamReceiveBufferTest, AViewOrAnUncountedReferenceKeepsTheBytesWhereTheyAre)
{
    for (const bool view : {true, false}) {
        StreamReceiveBuffer buffer(64, 32);
        std::uint32_t room = 0;
        std::uint8_t* place = buffer.PrepareWrite(room);
        for (int i = 0; i < 50; ++i)
            place[i] = static_cast<std::uint8_t>(i);
        buffer.CommitWrite(50);
        const Tamsel::PacketPtr data = buffer.GetData();
        const Tamsel::PacketPtr held =
            view ? Tamsel::PacketPtr(new Tamsel::Packet(data, data->GetReadPtr(), 50)) : data;
        data->Skip(45);
        buffer.PrepareWrite(room);
        EXPECT_NE(buffer.GetData().get(), data.get()) << (view ? "view" : "reference");
        EXPECT_EQ(held->GetBuffer()[44], 44);
    }
}

} // namespace
} // namespace Network
