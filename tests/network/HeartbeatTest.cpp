#include "SessionTestSupport.h"

#include "engine/core/Clock.h"
#include "protocol/FrameHeader.h"
#include "protocol/ProtocolNetworkInternal.h"

#include <gtest/gtest.h>

namespace Network::Testing {
namespace {

Bytes InternalFrame(Tamsel::PacketPtr message)
{
    FrameHeader::WriteKind(message->GetReadPtr(), ePacketInternal);
    return UnreadBytes(*message);
}

struct HeartbeatLink {
    Tamsel::ManualClock clock;
    Tamsel::ScopedClock useClock{clock};
    std::unique_ptr<ServiceInfo> service = MakeService(eProtocolTCP, false);
    RecordingManager manager;
    TestSession session{service.get(), manager};

    HeartbeatLink() { session.Open(); }

    void At(std::int64_t ms) { clock.Advance(std::chrono::milliseconds(ms) - clock.Monotonic()); }
    void Pong(std::int64_t pingTime)
    {
        ASSERT_TRUE(session.Feed(InternalFrame(ProtocolNetworkInternal::MakePacket_ResponsePong(pingTime))));
    }
};

TEST(HeartbeatTest, PingIsAnsweredWithItsOwnTime)
{
    HeartbeatLink link;
    ASSERT_TRUE(link.session.Feed(InternalFrame(ProtocolNetworkInternal::MakePacket_RequestPing(123456789))));
    EXPECT_EQ(link.session.Written(), InternalFrame(ProtocolNetworkInternal::MakePacket_ResponsePong(123456789)));
    EXPECT_TRUE(link.manager.Last()->Received().empty());
}

TEST(HeartbeatTest, RoundTripsAndTheirAverage)
{
    HeartbeatLink link;
    link.At(5040);
    link.Pong(5000);
    EXPECT_EQ(link.session.GetLastRoundTrip(), 40);
    link.At(7060);
    link.Pong(7000);
    EXPECT_EQ(link.session.GetLastRoundTrip(), 60);
    EXPECT_FLOAT_EQ(link.session.GetAverageRoundTrip(), 50.0f);
    EXPECT_EQ(link.session.GetPongsReceived(), 2u);
    EXPECT_EQ(link.session.pongsSeen, 2);

    // A pong inside the rate guard's second is dropped and changes nothing.
    link.At(7500);
    link.Pong(7490);
    EXPECT_EQ(link.session.GetPongsReceived(), 2u);
}

TEST(HeartbeatTest, RoundTripSurvivesTheClockWrappingThirtyTwoBits)
{
    HeartbeatLink link;
    const std::int64_t pingTime = 0xFFFFFFF0;
    link.At(0x100000010);
    link.Pong(pingTime);
    EXPECT_EQ(link.session.GetLastRoundTrip(), 32);
}

TEST(HeartbeatTest, MissedPongsCloseTheLinkWhenTheHandlerSaysSo)
{
    HeartbeatLink link;
    link.session._HandlePongTimeOut();
    EXPECT_TRUE(link.session.shutDowns.empty());
    EXPECT_EQ(link.session.GetMissedPongs(), 1);
    link.At(2000);
    link.Pong(1990);
    EXPECT_EQ(link.session.GetMissedPongs(), 0);

    link.manager.Last()->keepAfterHeartBeatTimeOut = false;
    link.session._HandlePongTimeOut();
    EXPECT_EQ(link.session.shutDowns, (std::vector<std::pair<std::uint8_t, bool>>{{8, true}}));
    EXPECT_EQ(link.manager.Last()->Closes(), std::vector<std::uint8_t>{8});
}

TEST(HeartbeatTest, WithoutAHandlerTheThirdMissCloses)
{
    Tamsel::ManualClock clock;
    Tamsel::ScopedClock useClock(clock);
    auto service = MakeService(eProtocolTCPS, false);
    RecordingManager manager;
    TestSession session(service.get(), manager);
    session._HandlePongTimeOut();
    session._HandlePongTimeOut();
    EXPECT_TRUE(session.shutDowns.empty());
    session._HandlePongTimeOut();
    EXPECT_EQ(session.shutDowns, (std::vector<std::pair<std::uint8_t, bool>>{{8, true}}));
}

} // namespace
} // namespace Network::Testing
