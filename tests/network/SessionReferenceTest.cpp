// How long a link handler's session lives: a sender on any thread holds it for the length of its
// call, and nothing reaches a session through a handler once the link has closed. Both engines,
// with the peer closing politely or by reset while other threads send.

#include "EngineTestSupport.h"
#include "SelectEngineTestSupport.h"

#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Network::INetworkSession;
using Network::LinkEventHandlerPtr;
using Network::NetworkSessionPtr;
using Network::ServiceInfo;
using Network::Testing::RecordingHandler;

// Link handlers kept until their OnClose, as an application that sends to its links from other
// threads keeps them (the stand-in server's link table).
class LinkTable {
public:
    LinkEventHandlerPtr MakeHandler();
    void Remove(const Network::ILinkEventHandler* link)
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_links, [&](const LinkEventHandlerPtr& kept) { return kept.get() == link; });
    }
    std::vector<LinkEventHandlerPtr> Snapshot()
    {
        std::lock_guard lock(m_mutex);
        return m_links;
    }
    std::size_t Size()
    {
        std::lock_guard lock(m_mutex);
        return m_links.size();
    }

private:
    std::mutex m_mutex;
    std::vector<LinkEventHandlerPtr> m_links;
};

class TableHandler : public RecordingHandler {
public:
    explicit TableHandler(LinkTable& table) : m_table(table) {}
    void OnClose(std::uint8_t reason) override
    {
        RecordingHandler::OnClose(reason);
        m_table.Remove(this);
    }

private:
    LinkTable& m_table;
};

LinkEventHandlerPtr LinkTable::MakeHandler()
{
    LinkEventHandlerPtr handler(new TableHandler(*this));
    std::lock_guard lock(m_mutex);
    m_links.push_back(handler);
    return handler;
}

// Ends the peer's side: politely (end of stream) or by reset, which fails the engine's read.
void ClosePeer(int peer, bool reset)
{
    if (reset) {
        const linger abort{1, 0};
        ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
    }
    ::close(peer);
}

// One engine serving links whose handlers a LinkTable keeps; each test runs against both.
class EngineUnderTest {
public:
    virtual ~EngineUnderTest() = default;
    // Opens one more link and waits until its handler has its session; the peer's socket.
    virtual int OpenLink() = 0;
    virtual ServiceInfo& Service() = 0;
    // Whether every session of the service has been destroyed.
    bool AllSessionsGone() { return SelectTest::AllLinksGone(Service()); }

    LinkTable table;
};

class CompletionPortEngine : public EngineUnderTest {
public:
    CompletionPortEngine()
    {
        manager.makeHandler = [this] { return table.MakeHandler(); };
        running = std::make_unique<EngineTest::RunningEngine>(manager);
        service = running->AddService("client", Network::eProtocolTCP, false, listener.Port());
    }
    int OpenLink() override
    {
        const std::size_t before = manager.Links().size();
        EXPECT_EQ(running->engine.TCP_Connect("client", 60000), 0);
        const int peer = listener.NextAccepted();
        EXPECT_TRUE(manager.WaitForLinks(before + 1));
        const LinkEventHandlerPtr link = manager.Links().back().handler;
        EXPECT_TRUE(ProactorTest::WaitUntil([&] { return static_cast<bool>(link->GetSession()); }));
        return peer;
    }
    ServiceInfo& Service() override { return *service; }

private:
    EngineTest::Listener listener;
    EngineTest::EngineManager manager;
    std::unique_ptr<EngineTest::RunningEngine> running;
    ServiceInfo* service = nullptr;
};

class SelectEngine : public EngineUnderTest {
public:
    SelectEngine()
    {
        manager.makeHandler = [this] { return table.MakeHandler(); };
        engine = std::make_unique<SelectTest::SelectEngine>(manager, std::vector<std::string>{"A"});
        service = engine->AddService("server", Network::eProtocolTCP, "A");
    }
    int OpenLink() override
    {
        // The engine's end is the test's client socket; a copy outlives the wrapper.
        const SelectTest::ClientSocket client = engine->OpenLink(service);
        const LinkEventHandlerPtr link = manager.Links().back().handler;
        EXPECT_TRUE(ProactorTest::WaitUntil([&] { return static_cast<bool>(link->GetSession()); }));
        return ::dup(client.Get());
    }
    ServiceInfo& Service() override { return *service; }

private:
    SelectTest::SelectManager manager;
    std::unique_ptr<SelectTest::SelectEngine> engine;
    ServiceInfo* service = nullptr;
};

class SessionReferenceTest : public ::testing::TestWithParam<const char*> {
protected:
    SessionReferenceTest()
    {
        if (std::string(GetParam()) == "select")
            engine = std::make_unique<SelectEngine>();
        else
            engine = std::make_unique<CompletionPortEngine>();
    }

    std::unique_ptr<EngineUnderTest> engine;
};

} // namespace

TEST_P(SessionReferenceTest, AHandlerKeptPastItsLinkReachesNoSession)
{
    const int peer = engine->OpenLink();
    const LinkEventHandlerPtr kept = engine->table.Snapshot().at(0);
    ClosePeer(peer, false);
    ASSERT_TRUE(ProactorTest::WaitUntil([&] { return engine->table.Size() == 0; }));
    ASSERT_TRUE(ProactorTest::WaitUntil([&] { return engine->AllSessionsGone(); }));
    EXPECT_FALSE(kept->GetSession());
}

TEST_P(SessionReferenceTest, ASendersReferenceKeepsTheSessionUntilItLetsGo)
{
    const int peer = engine->OpenLink();
    const LinkEventHandlerPtr kept = engine->table.Snapshot().at(0);
    NetworkSessionPtr held = kept->GetSession();
    ASSERT_TRUE(held);
    ClosePeer(peer, true);
    // The handler lets go of its session once OnClose has returned.
    ASSERT_TRUE(ProactorTest::WaitUntil([&] { return engine->table.Size() == 0 && !kept->GetSession(); }));
    EXPECT_FALSE(engine->AllSessionsGone());
    const std::uint8_t bytes[] = {1, 2, 3};
    EXPECT_FALSE(held->SendMsgBinaryRawTCP(bytes, sizeof(bytes)));
    held.reset();
    EXPECT_TRUE(ProactorTest::WaitUntil([&] { return engine->AllSessionsGone(); }));
}

TEST_P(SessionReferenceTest, SendersOnOtherThreadsRaceTheLinksClosing)
{
    constexpr int kRounds = 12;
    constexpr int kLinksPerRound = 6;
    constexpr int kSenders = 3;
    std::atomic<bool> done{false};
    std::atomic<int> sent{0};
    std::vector<std::jthread> senders;
    // Ends the senders however the test ends, before the engine goes.
    struct SStopSenders {
        std::atomic<bool>& done;
        std::vector<std::jthread>& senders;
        ~SStopSenders()
        {
            done = true;
            senders.clear();
        }
    } stopSenders{done, senders};
    for (int i = 0; i < kSenders; ++i) {
        senders.emplace_back([&, i] {
            const std::uint8_t bytes[] = {1, 2, 3, 4};
            while (!done.load()) {
                // A snapshot holds each handler as long as the sender works with it, as a
                // command that reaches every link does: its link may close meanwhile.
                for (const LinkEventHandlerPtr& link : engine->table.Snapshot()) {
                    const NetworkSessionPtr session = link->GetSession();
                    if (!session)
                        continue;
                    const bool accepted = i % 2 == 0 ? session->SendMsgBinaryRawTCP(bytes, sizeof(bytes))
                                                     : session->SendMsgString("x");
                    sent.fetch_add(accepted ? 1 : 0);
                }
                std::this_thread::yield();
            }
        });
    }
    for (int round = 0; round < kRounds; ++round) {
        std::vector<int> peers;
        for (int link = 0; link < kLinksPerRound; ++link)
            peers.push_back(engine->OpenLink());
        for (std::size_t link = 0; link < peers.size(); ++link)
            ClosePeer(peers[link], (round + link) % 2 == 0);
        ASSERT_TRUE(ProactorTest::WaitUntil([&] { return engine->table.Size() == 0; }));
    }
    done = true;
    senders.clear();
    EXPECT_GT(sent.load(), 0);
    EXPECT_TRUE(ProactorTest::WaitUntil([&] { return engine->AllSessionsGone(); }));
}

INSTANTIATE_TEST_SUITE_P(BothEngines, SessionReferenceTest, ::testing::Values("completion-port", "select"),
                         [](const auto& info) { return std::string(info.param) == "select" ? "Select" : "CompletionPort"; });
