#include "SessionSupport.h"

#include "engine/log/MemoryLogListener.h"
#include "network/PacketLimits.h"
#include "network/http/HttpMessage.h"
#include "tests/engine/ScratchFolder.h"
#include "tests/platform/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

namespace Tamsel::Testing {
namespace {

TEST(SessionPlayerTest, IdsCountUpAndTheKeyIsTheIdInDecimal)
{
    RecordingPlayer first;
    RecordingPlayer second;
    EXPECT_GE(first.GetID(), 10000);
    EXPECT_EQ(second.GetID(), first.GetID() + 1);
    EXPECT_EQ(first.GetKey(), std::to_string(first.GetID()).c_str());
}

TEST(SessionPlayerTest, ASendBeforeTheLinkIsReadyWarnsOnceAndStillGoesOut)
{
    ScopedLogCapture logs;
    LinkedPlayer link(MakeService(), false);
    PacketPtr packet = FrameOf(4);
    EXPECT_TRUE(link.player->SendPacket(packet));
    EXPECT_TRUE(logs.Contains("Peer MsgEncoding type is UNKNOWN! Set it to Packet."));
    logs.Clear();
    EXPECT_TRUE(link.player->SendPacket(packet));
    EXPECT_EQ(logs.Count(), 0u);
    EXPECT_EQ(link.session.sent.size(), 2u);
}

TEST(SessionPlayerTest, AnOversizedPacketIsLoggedWithItsIdAndSent)
{
    ScopedLogCapture logs;
    LinkedPlayer link;
    const std::uint32_t limit = Network::MaxPacketSize;
    PacketPtr atLimit = FrameOf(limit, 0, 0x11);
    EXPECT_TRUE(link.player->SendPacket(atLimit));
    EXPECT_EQ(logs.Count(), 0u);
    PacketPtr overLimit = FrameOf(limit + 1, 0, 0x22);
    EXPECT_TRUE(link.player->SendPacket(overLimit));
    EXPECT_TRUE(logs.Contains("MsgID: 34, packetSize: " + std::to_string(limit + 7)));
    EXPECT_EQ(link.session.sent.size(), 2u);
}

TEST(SessionPlayerTest, TheCallerLearnsWhetherTheMessageWentOut)
{
    ScopedLogCapture logs;
    {
        SCOPED_TRACE("refused by the session");
        LinkedPlayer link;
        link.session.acceptSends = false;
        PacketPtr packet = FrameOf(4, 0, 0x6937d97b);
        EXPECT_FALSE(link.player->SendPacket(packet));
        EXPECT_TRUE(logs.Contains("Send failed, message lost! MsgID: 1765267835"));
    }
    {
        SCOPED_TRACE("no session");
        RecordingPlayer player;
        player.OnReadyToServe(2);
        PacketPtr packet = FrameOf(4);
        EXPECT_FALSE(player.SendPacket(packet));
        EXPECT_TRUE(logs.Contains("GetSession() is NULL! "));
    }
}

TEST(SessionPlayerTest, AfterShutDownNothingIsSentAndTheUpdateSaysSo)
{
    for (const bool byClose : {false, true}) {
        SCOPED_TRACE(byClose ? "closed by the link" : "shut down by the application");
        LinkedPlayer link;
        EXPECT_TRUE(link.player->OnUpdate(10));
        if (byClose)
            link.player->OnClose(1);
        else
            link.player->ShutDown(0, true);
        link.player->ShutDown(0, true);
        EXPECT_EQ(link.session.shutDowns.size(), byClose ? 0u : 1u);

        ScopedLogCapture logs;
        PacketPtr packet = FrameOf(4);
        EXPECT_FALSE(link.player->SendPacket(packet));
        EXPECT_TRUE(link.session.sent.empty());
        EXPECT_EQ(logs.Count(), 0u) << "no line for a send after the shut-down";
        EXPECT_TRUE(link.player->IsShutdown());
        EXPECT_FALSE(link.player->OnUpdate(10));
        EXPECT_EQ(link.player->GetServiceInfo(), nullptr);
        EXPECT_EQ(link.player->GetRemoteAddress(), Network::SRawAddr());
    }
}

TEST(SessionPlayerTest, ReceivedMessagesReachTheHandlerOnUpdateWithoutTheirHeader)
{
    LinkedPlayer link;
    PacketPtr framed(new Packet(64, true));
    *framed << std::uint32_t{3} << std::uint16_t{0} << 'a' << 'b' << 'c';
    EXPECT_TRUE(link.player->OnRecvMsgPacket(framed));
    PacketPtr datagram(new Packet(64, true));
    *datagram << 'd' << 'g';
    EXPECT_TRUE(link.player->OnRecvMsgPacketNoHeader(datagram));
    PacketPtr raw(new Packet(64, true));
    *raw << 'r';
    EXPECT_TRUE(link.player->OnRecvMsgTCPRaw(raw));
    EXPECT_EQ(raw->GetUnreadSize(), 0u);
    EXPECT_TRUE(link.player->handled.empty());

    EXPECT_TRUE(link.player->OnUpdate(0));
    EXPECT_EQ(link.player->handled, (std::vector<std::string>{"abc", "dg"}));
}

TEST(SessionPlayerTest, AnHttpRequestIsHandedOnAsItsFieldsAndResponsesAreRefused)
{
    LinkedPlayer link;
    Network::SHttpRequest request;
    request.AddStandardHeaders = true;
    request.Method = "GET";
    request.Url = "/a";
    request.Version = "HTTP/1.1";
    request.Headers = "Host: x";
    request.Body = PacketPtr(new Packet(64, true));
    *request.Body << 'b';
    EXPECT_TRUE(link.player->OnRecvHttpRequest(request));
    link.player->OnUpdate(0);
    ASSERT_EQ(link.player->handled.size(), 1u);
    Packet expected(64, true);
    expected << true << std::string_view("GET") << std::string_view("/a") << std::string_view("HTTP/1.1")
             << std::string_view("Host: x") << *request.Body;
    EXPECT_EQ(link.player->handled[0],
              std::string(reinterpret_cast<const char*>(expected.GetBuffer()), expected.GetSize()));

    EXPECT_FALSE(link.player->OnRecvHttpResponse(Network::SHttpResponse()));
}

TEST(SessionPlayerTest, CountedEventsEndTheLinkOnlyAboveAPositiveLimit)
{
    enum EEvent { eHeartBeat, eWrongPacket, eHighWater };
    const struct {
        EEvent event;
        std::int32_t limit;
        std::uint32_t count;
        bool ends;
    } cases[] = {
        {eWrongPacket, 5, 1, false},   {eWrongPacket, 5, 5, false},   {eWrongPacket, 5, 6, true},
        {eWrongPacket, 0, 1000, false}, {eHighWater, 128, 128, false}, {eHighWater, 128, 129, true},
        {eHighWater, -1, 5000, false}, {eHeartBeat, -1, 1000, false}, {eHeartBeat, 3, 3, false},
        {eHeartBeat, 3, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "event " << c.event << ", limit " << c.limit << ", count " << c.count);
        std::unique_ptr<Network::ServiceInfo> service = MakeService("Limited");
        service->HeartBeatTimeout = c.event == eHeartBeat ? c.limit : -1;
        service->WrongPacket = c.event == eWrongPacket ? c.limit : 5;
        service->MsgHighWaterMark = c.event == eHighWater ? c.limit : 128;
        LinkedPlayer link(std::move(service));
        ScopedLogCapture logs;
        bool ended = false;
        switch (c.event) {
        case eHeartBeat: ended = !link.player->OnHeartBeatTimeOut(static_cast<std::int32_t>(c.count)); break;
        case eWrongPacket: ended = !link.player->OnWrongPacketFormat(c.count); break;
        case eHighWater: ended = link.player->OnOutMsgHighWaterMark(c.count) == 2; break;
        }
        EXPECT_EQ(ended, c.ends);
        EXPECT_EQ(logs.Contains("Exceed limit, shutdown link! Limited"), c.ends);
        EXPECT_TRUE(logs.Contains("count: " + std::to_string(c.count) + ", Service Name: Limited, Session: "));
    }
}

// A session calls the counted events while it holds its own locks, and a send holds the player's
// mutex while it waits for those locks. The events must not wait for the player's mutex, or the
// two threads would wait for each other for good.
TEST(SessionPlayerTest, CountedEventsDoNotWaitForThePlayersLock)
{
    LinkedPlayer link;
    std::promise<void> sendEntered;
    std::promise<void> releaseSend;
    std::shared_future<void> release = releaseSend.get_future().share();
    link.session.insideSend = [&] {
        sendEntered.set_value();
        release.wait();
    };
    PacketPtr packet = FrameOf(4);
    std::thread sender([&] { link.player->SendPacket(packet); }); // holds the player's mutex
    sendEntered.get_future().wait();

    std::atomic<bool> answeredWhileSendHeld{false};
    std::thread events([&] {
        link.player->OnWrongPacketFormat(1);
        link.player->OnOutMsgHighWaterMark(1);
        link.player->OnHeartBeatTimeOut(1);
        answeredWhileSendHeld = release.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    });
    // The bound only guards against a hang; a passing run returns at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!answeredWhileSendHeld && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    releaseSend.set_value();
    events.join();
    sender.join();
    EXPECT_TRUE(answeredWhileSendHeld);
}

TEST(SessionPlayerTest, NothingIsRecordedUnlessTheServiceAsks)
{
    ScratchFolder folder;
    LinkedPlayer link;
    link.player->OnRecvMsgPacket(FrameOf(2, 'x'));
    link.player->SaveMsgRecords(folder.Dir().c_str(), "a", "b");
    EXPECT_TRUE(std::filesystem::is_empty(folder.Dir()));
}

std::unique_ptr<Network::ServiceInfo> RecordingService()
{
    std::unique_ptr<Network::ServiceInfo> service = MakeService();
    service->RecordMsg = true;
    return service;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(SessionPlayerTest, RecordedMessagesAreSavedWithTheirBytesAndReadOffsets)
{
    ScopedLogCapture logs;
    ScratchFolder folder;
    LinkedPlayer link(RecordingService());
    const String key = link.player->GetKey();
    const std::string emptyName = folder / ("empty/first_second_" + std::string(key.c_str()) + ".smr");
    link.player->SaveMsgRecords((folder / "empty").c_str(), "first", "second");

    Packet header(64, true);
    header << std::uint8_t{1} << std::string_view("first") << std::string_view("second") << false
           << std::string_view("Packet");
    Packet empty(64, true);
    empty.Append(header);
    empty << std::uint32_t{0};
    EXPECT_EQ(FileBytes(emptyName), std::string(reinterpret_cast<const char*>(empty.GetBuffer()), empty.GetSize()));
    EXPECT_TRUE(logs.Contains("MsgRecord saved OK: " + emptyName));

    link.player->OnRecvMsgPacket(FrameOf(2, 'x'));
    link.player->OnRecvMsgPacketNoHeader(FrameOf(1, 'y'));
    link.player->SaveMsgRecords((folder / "full").c_str(), "first", "second");
    const std::string saved = FileBytes(folder / ("full/first_second_" + std::string(key.c_str()) + ".smr"));

    // Each record: time (8 bytes, not compared), u32 size, the bytes, u32 read offset.
    Packet records(64, true);
    records << std::uint32_t{8} << std::uint32_t{2} << std::uint16_t{0} << 'x' << 'x' << std::uint32_t{6};
    records << std::uint32_t{7} << std::uint32_t{1} << std::uint16_t{0} << 'y' << std::uint32_t{0};
    const std::string prefix(reinterpret_cast<const char*>(header.GetBuffer()), header.GetSize());
    ASSERT_EQ(saved.size(), header.GetSize() + 4 + 2 * 8 + records.GetSize());
    EXPECT_EQ(saved.substr(0, prefix.size()), prefix);
    EXPECT_EQ(saved.substr(prefix.size(), 4), std::string("\x02\0\0\0", 4));
    const std::string firstRecord = saved.substr(prefix.size() + 4 + 8, 4 + 8 + 4);
    const std::string secondRecord = saved.substr(prefix.size() + 4 + 8 + 16 + 8);
    const std::string expected(reinterpret_cast<const char*>(records.GetBuffer()), records.GetSize());
    EXPECT_EQ(firstRecord, expected.substr(0, 16));
    EXPECT_EQ(secondRecord, expected.substr(16));
}

TEST(SessionPlayerTest, ASaveThatDoesNotFitLeavesThePreviousFileWholeAndSaysWhy)
{
    ScopedLogCapture logs;
    ScratchFolder folder;
    LinkedPlayer link(RecordingService());
    const std::string records = folder / "records";
    const std::string name = records + "/first_second_" + std::string(link.player->GetKey().c_str()) + ".smr";
    ASSERT_TRUE(link.player->SaveMsgRecords(records.c_str(), "first", "second"));
    const std::string previous = FileBytes(name);

    link.player->OnRecvMsgPacket(FrameOf(4096, 'x'));
    {
        FileSizeLimit fullDisk(previous.size() + 64);
        EXPECT_FALSE(link.player->SaveMsgRecords(records.c_str(), "first", "second"));
    }
    EXPECT_EQ(FileBytes(name), previous);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(records), {}), 1);
    EXPECT_TRUE(logs.Contains("Can not write file: " + name + ": cannot write " + name + ": File too large"));
}

} // namespace
} // namespace Tamsel::Testing
