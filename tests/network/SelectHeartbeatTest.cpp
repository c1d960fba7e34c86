#include "SelectEngineTestSupport.h"

#include "engine/core/Clock.h"
#include "network/LinkCloseReason.h"
#include "protocol/FrameHeader.h"
#include "protocol/ProtocolNetworkInternal.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

using namespace SelectTest;
using Network::Testing::RecordingHandler;

namespace {

std::uint32_t MessageIdOf(const Bytes& frame)
{
    std::uint32_t id = 0;
    for (std::size_t i = 0; i < 4 && FrameHeader::Size + i < frame.size(); ++i)
        id |= std::uint32_t{frame[FrameHeader::Size + i]} << (8 * i);
    return id;
}

bool HasBytesWaiting(const ClientSocket& client)
{
    std::uint8_t byte;
    return ::recv(client.Get(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

// Links on the global reactor, driven by this thread in the engine's virtual time. Timers fall due
// against the time the previous round took, hence two rounds after every move of the clock.
class SelectHeartbeatTest : public ::testing::Test {
protected:
    SelectHeartbeatTest() : clock(Tamsel::IClock::WallTime(std::chrono::seconds(1'700'000'000))), clockGuard(clock) {}

    void Pass(std::chrono::milliseconds time)
    {
        clock.Advance(time);
        running.engine->RunOnce(1);
        running.engine->RunOnce(1);
    }

    // Every step moves the clock past the sessions' 50 ms step.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Pass(std::chrono::milliseconds(51));
    }

    Tamsel::ManualClock clock;
    Tamsel::ScopedClock clockGuard;
    SelectManager manager;
    SelectEngine running{manager, {}};
};

} // namespace

// The session timer sleeps through the steps in which nothing can happen, so the ping and the
// pong wait keep their times however few passes the reactor made meanwhile.
TEST_F(SelectHeartbeatTest, OnePingAfterAMinuteAndASilentPeerIsClosed)
{
    using std::chrono::milliseconds;
    ServiceInfo* service = running.AddService("beat", eProtocolTCP, "Global");
    ClientSocket silent = running.OpenLink(service);
    ClientSocket answering = running.OpenLink(service);
    RecordingHandler& silentHandler = manager.Recorder(0);
    silentHandler.keepAfterHeartBeatTimeOut = false;
    manager.Recorder(1).keepAfterHeartBeatTimeOut = false;

    Pass(milliseconds(59'950));
    EXPECT_FALSE(HasBytesWaiting(silent));
    Pass(milliseconds(100));
    for (const ClientSocket* client : {&silent, &answering}) {
        const Bytes ping = client->ReceiveFrame();
        ASSERT_FALSE(ping.empty());
        EXPECT_EQ(FrameHeader::Read(ping.data()).kind, ePacketInternal);
        EXPECT_EQ(MessageIdOf(ping), ProtocolNetworkInternal::eRequestPing);
    }
    Tamsel::PacketPtr pong = ProtocolNetworkInternal::MakePacket_ResponsePong(0);
    FrameHeader::WriteKind(pong->GetReadPtr(), ePacketInternal);
    ASSERT_TRUE(answering.SendAll(Network::Testing::UnreadBytes(*pong)));

    // The pong wait is six seconds, of which the ping's own step was the first 50 ms.
    Steps(2);
    Pass(milliseconds(5'800));
    EXPECT_TRUE(silentHandler.Closes().empty());
    Pass(milliseconds(100));
    EXPECT_EQ(silentHandler.Closes(), (std::vector<std::uint8_t>{eLinkCloseHeartBeatTimeOut}));
    EXPECT_TRUE(silent.SeesClosed());

    // The answered link stays, and nothing pings it again.
    Pass(milliseconds(120'000));
    Steps(2);
    EXPECT_TRUE(manager.Recorder(1).Closes().empty());
    EXPECT_FALSE(HasBytesWaiting(answering));
}

TEST_F(SelectHeartbeatTest, EncryptedServerOffersItsKeyAndServesOnlyAfterTheExchange)
{
    ServiceInfo* service = running.AddService("secure", eProtocolTCPS, "Global");
    SLoopback link = ConnectLoopback();
    ASSERT_EQ(running.engine->GetImp().AssignAcceptedLink(link.accepted, link.peer, service), 0);

    auto clientService = Network::Testing::MakeService(eProtocolTCPS, false);
    Network::Testing::RecordingManager clientManager;
    Network::Testing::TestSession client(clientService.get(), clientManager, dup(link.client.Get()));
    client.Open();
    // The public key, the session key, then both sides have their handlers.
    ASSERT_TRUE(running.PumpUntil([&] { return client.Pump() && !manager.Links().empty() && clientManager.Last(); }));
    EXPECT_EQ(manager.Recorder(0).ReadyCount(), 1);

    ASSERT_TRUE(client.SendMsgPacket(Network::Testing::PacketOf(TaggedFrame(7, 2000))));
    ASSERT_TRUE(running.PumpUntil([&] { return !manager.Recorder(0).Received().empty(); }));
    EXPECT_EQ(TagOf(manager.Recorder(0).Received().at(0)), 7);
}

TEST_F(SelectHeartbeatTest, EncryptedLinkWithoutAKeyExchangeIsClosed)
{
    ServiceInfo* service = running.AddService("secure", eProtocolTCPS, "Global");
    SLoopback link = ConnectLoopback();
    ASSERT_EQ(running.engine->GetImp().AssignAcceptedLink(link.accepted, link.peer, service), 0);
    Steps(2);
    const Bytes offer = link.client.ReceiveFrame();
    EXPECT_EQ(MessageIdOf(offer), ProtocolNetworkInternal::eSendPublicKey);
    clock.Advance(std::chrono::seconds(10));
    Steps(2);
    EXPECT_TRUE(link.client.SeesClosed());
    EXPECT_TRUE(manager.Links().empty());
}
