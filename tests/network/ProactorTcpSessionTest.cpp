#include "EngineTestSupport.h"

#include "engine/core/RandomSource.h"
#include "network/PacketLimits.h"
#include "protocol/FrameHeader.h"

#include <cstring>
#include <future>
#include <mutex>
#include <thread>

using namespace EngineTest;
using Network::Testing::Frame;
using Network::Testing::PacketOf;

namespace {

// A frame whose payload tells which sender made it and its place in that sender's order, padded
// with bytes that follow from both.
Bytes TaggedFrame(std::uint32_t sender, std::uint32_t sequence, std::uint32_t size)
{
    Bytes payload(std::max<std::uint32_t>(size, 8));
    std::memcpy(payload.data(), &sender, 4);
    std::memcpy(payload.data() + 4, &sequence, 4);
    for (std::size_t i = 8; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>(sender * 131 + sequence * 7 + i);
    return Frame(ePacketNormal, payload);
}

std::uint32_t Tag(const Bytes& frame, std::size_t at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, frame.data() + FrameHeader::Size + at, 4);
    return value;
}

bool IsIntact(const Bytes& frame)
{
    if (frame.size() < FrameHeader::Size + 8)
        return false;
    return frame == TaggedFrame(Tag(frame, 0), Tag(frame, 4), static_cast<std::uint32_t>(frame.size() - FrameHeader::Size));
}

// One engine link to a plain socket that plays the server.
class EngineLinkTest : public ::testing::Test {
protected:
    EngineLinkTest() : running(manager) {}

    // The client link of the service to the listener, and the peer's end of it.
    void Link(ProtocolType protocol = eProtocolTCP)
    {
        running.AddService("server", protocol, false, listener.Port());
        ASSERT_EQ(running.engine.TCP_Connect("server", 60000), 0);
        peer = listener.NextAccepted();
        ASSERT_GE(peer, 0);
        if (protocol != eProtocolTCPS) {
            ASSERT_TRUE(manager.WaitForLinks(1));
            // Made by the manager, the handler is the session's once it heard the link is ready.
            ASSERT_TRUE(ProactorTest::WaitUntil([&] { return manager.Recorder(0).ReadyCount() == 1; }));
            session = manager.Links()[0].session;
            keep = CountedRef(session);
        }
    }
    ~EngineLinkTest() override
    {
        running.Stop();
        if (peer >= 0)
            ::close(peer);
    }

    Listener listener;
    EngineManager manager;
    RunningEngine running;
    INetworkSession* session = nullptr;
    AsynchHandlerPtr keep;
    int peer = -1;
};

// Checks every frame against the sequence the peer sends, without keeping them.
class SequenceHandler : public Network::Testing::RecordingHandler {
public:
    bool OnRecvMsgPacket(Tamsel::PacketPtr packet) override
    {
        const Bytes frame = Network::Testing::UnreadBytes(*packet);
        if (!IsIntact(frame) || Tag(frame, 4) != received)
            misplaced.fetch_add(1);
        received.fetch_add(1);
        return true;
    }

    std::atomic<std::uint32_t> received{0};
    std::atomic<int> misplaced{0};
};

} // namespace

TEST_F(EngineLinkTest, FramesOfRandomSizeInRandomChunksArriveWholeAndInOrder)
{
    constexpr std::uint32_t kFrames = 20000;
    auto* handler = new SequenceHandler;
    const LinkEventHandlerPtr owned(handler);
    manager.makeHandler = [&] { return owned; };
    Link();
    // Mostly small frames, now and then one up to the largest; cut anywhere, so that the receive
    // block runs low in the middle of frames.
    Tamsel::RandomSource sizes(11);
    Tamsel::RandomSource cuts(12);
    Bytes stream;
    for (std::uint32_t i = 0; i < kFrames; ++i) {
        const std::int32_t size = sizes.Between(0, 9) == 0 ? sizes.Between(8, static_cast<std::int32_t>(MaxPacketSize))
                                                           : sizes.Between(8, 600);
        const Bytes frame = TaggedFrame(0, i, static_cast<std::uint32_t>(size));
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    for (std::size_t sent = 0; sent < stream.size();) {
        const std::size_t chunk = std::min<std::size_t>(static_cast<std::size_t>(cuts.Between(1, 3000)), stream.size() - sent);
        ASSERT_TRUE(SendAll(peer, Bytes(stream.begin() + static_cast<std::ptrdiff_t>(sent),
                                        stream.begin() + static_cast<std::ptrdiff_t>(sent + chunk))));
        sent += chunk;
    }
    ASSERT_TRUE(ProactorTest::WaitUntil([&] { return handler->received.load() == kFrames; }));
    EXPECT_EQ(handler->misplaced.load(), 0);
    EXPECT_TRUE(handler->Closes().empty());
}

TEST_F(EngineLinkTest, FramesOfFourSendersNeverInterleave)
{
    constexpr std::uint32_t kSenders = 4;
    constexpr std::uint32_t kFramesEach = 1500;
    Link();
    // Little room on the way, so that writes go out in pieces.
    const int room = 64 * 1024;
    ::setsockopt(SocketOf(session), SOL_SOCKET, SO_SNDBUF, &room, sizeof(room));
    std::atomic<int> refused{0};
    std::vector<std::thread> senders;
    for (std::uint32_t sender = 0; sender < kSenders; ++sender) {
        senders.emplace_back([&, sender] {
            Tamsel::RandomSource sizes(sender + 1);
            for (std::uint32_t i = 0; i < kFramesEach; ++i) {
                const auto size = static_cast<std::uint32_t>(
                    sizes.Between(8, static_cast<std::int32_t>(MaxPacketSize - FrameHeader::Size)));
                if (!session->SendMsgPacket(PacketOf(TaggedFrame(sender, i, size))))
                    refused.fetch_add(1);
            }
        });
    }
    std::vector<std::uint32_t> next(kSenders, 0);
    int broken = 0;
    for (std::uint32_t received = 0; received < kSenders * kFramesEach; ++received) {
        const Bytes frame = ReceiveFrame(peer);
        ASSERT_FALSE(frame.empty()) << "after " << received << " frames";
        const std::uint32_t sender = Tag(frame, 0);
        if (!IsIntact(frame) || sender >= kSenders || Tag(frame, 4) != next[sender]++)
            ++broken;
    }
    for (auto& thread : senders)
        thread.join();
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(refused.load(), 0);
}

namespace {

// Answers the high-water mark as told, after taking a lock that senders may hold while they send
// (as the application's session player does).
class HighWaterHandler : public Network::Testing::RecordingHandler {
public:
    std::int32_t OnOutMsgHighWaterMark(std::uint32_t queued) override
    {
        std::lock_guard lock(playerLock);
        asked.fetch_add(1);
        lastQueued = queued;
        return answer;
    }

    std::recursive_mutex playerLock;
    std::int32_t answer = 0;
    std::atomic<int> asked{0};
    std::atomic<std::uint32_t> lastQueued{0};
};

constexpr std::uint32_t kMark = 4;

struct SHighWaterCase {
    std::int32_t answer;
    bool sendAccepted;
    std::size_t queueAfter;
    bool closed;
};

} // namespace

class HighWaterTest : public EngineLinkTest, public ::testing::WithParamInterface<SHighWaterCase> {
protected:
    void LinkWithAnswer(std::int32_t answer)
    {
        handler = new HighWaterHandler;
        handler->answer = answer;
        const LinkEventHandlerPtr owned(handler);
        manager.makeHandler = [owned] { return owned; };
        Link();
        // Little room on the way, so that packets queue up while the peer does not read.
        const int room = 4096;
        ::setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &room, sizeof(room));
        ::setsockopt(SocketOf(session), SOL_SOCKET, SO_SNDBUF, &room, sizeof(room));
        session->SetOutMsgHighWaterMark(kMark);
    }
    // Sends frames that the peer does not read until the handler is asked; the last send's answer.
    bool SendUntilAsked()
    {
        bool sent = true;
        for (int i = 0; i < 100000 && handler->asked.load() == 0; ++i) {
            sent = session->SendMsgPacket(Network::Testing::NormalFrame(MaxPacketSize - 16, 1));
            accepted += sent ? 1 : 0;
        }
        return sent;
    }

    HighWaterHandler* handler = nullptr;
    int accepted = 0;
};

TEST_P(HighWaterTest, TheHandlersAnswerDecidesWhatBecomesOfTheQueue)
{
    const SHighWaterCase& row = GetParam();
    LinkWithAnswer(row.answer);
    EXPECT_EQ(SendUntilAsked(), row.sendAccepted);
    EXPECT_EQ(handler->asked.load(), 1);
    // The count includes the packet just queued.
    EXPECT_EQ(handler->lastQueued.load(), kMark);
    if (row.queueAfter == 0) {
        EXPECT_EQ(session->GetOutMsgQueue().Size(), 0u);
    } else {
        // Writes go on draining a kept queue once the handler has answered (a loaded machine
        // only reaches the mark because the writer is slow), so what shows it was kept is that
        // every accepted frame arrives.
        EXPECT_LE(session->GetOutMsgQueue().Size(), row.queueAfter);
        for (int frame = 0; frame < accepted; ++frame)
            ASSERT_FALSE(ReceiveFrame(peer).empty()) << "frame " << frame << " of " << accepted;
    }
    const std::vector<std::uint8_t> closes = handler->Closes();
    ASSERT_EQ(closes.size(), row.closed ? 1u : 0u);
    if (row.closed)
        EXPECT_EQ(closes[0], eLinkCloseHighWaterMark);
    else
        EXPECT_TRUE(session->SendMsgPacket(Network::Testing::NormalFrame(8, 2)));
}

INSTANTIATE_TEST_SUITE_P(Answers, HighWaterTest,
                         ::testing::Values(SHighWaterCase{0, true, kMark, false}, SHighWaterCase{1, false, 0, false},
                                           SHighWaterCase{2, false, 0, true}));

TEST_F(HighWaterTest, ASenderHoldingTheApplicationsLockNeverDeadlocksWithTheHighWaterAnswer)
{
    LinkWithAnswer(0);
    // One thread sends while holding the lock that the handler takes; another fills the queue.
    auto holder = std::async(std::launch::async, [&] {
        for (int i = 0; i < 2000; ++i) {
            std::lock_guard lock(handler->playerLock);
            session->SendMsgPacket(Network::Testing::NormalFrame(64, 3));
        }
    });
    auto filler = std::async(std::launch::async, [&] {
        for (int i = 0; i < 2000; ++i)
            session->SendMsgPacket(Network::Testing::NormalFrame(64, 4));
    });
    EXPECT_EQ(holder.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_EQ(filler.wait_for(kHangGuard), std::future_status::ready);
    EXPECT_GT(handler->asked.load(), 0);
}

TEST_F(EngineLinkTest, AnEncryptedLinkWithoutItsHandlerYetKeepsQueueingPastTheMark)
{
    Link(eProtocolTCPS);
    // No key from the silent peer, so no link handler; only raw bytes go out before the key.
    INetworkSession* pending = nullptr;
    ASSERT_TRUE(ProactorTest::WaitUntil([&] {
        Proactor* proactor = Proactor::getSingletonPtr();
        Tamsel::ScopedLock lock(proactor->handlers_.GetMutex());
        if (proactor->handlers_.GetMap().size() != 1)
            return false;
        pending = dynamic_cast<INetworkSession*>(proactor->handlers_.GetMap().begin()->second.get());
        return true;
    }));
    EXPECT_TRUE(manager.Links().empty());
    const int room = 4096;
    ::setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &room, sizeof(room));
    pending->SetOutMsgHighWaterMark(2);
    const Bytes chunk(64 * 1024, 0x5a);
    int refused = 0;
    for (int i = 0; i < 10000 && pending->GetOutMsgQueue().Size() < 3; ++i)
        refused += !pending->SendMsgBinaryRawTCP(chunk.data(), static_cast<std::uint32_t>(chunk.size()));
    EXPECT_GE(pending->GetOutMsgQueue().Size(), 3u);
    EXPECT_EQ(refused, 0);
}
