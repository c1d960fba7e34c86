#include "SelectEngineTestSupport.h"

#include "engine/log/MemoryLogListener.h"
#include "engine/system/Thread.h"
#include "network/LinkCloseReason.h"
#include "network/reactor/ReactorWorker.h"
#include "network/select/ReactorDelayTasks.h"
#include "network/select/ReactorServiceHandlerBase.h"

#include <gtest/gtest.h>

#include <thread>

using namespace SelectTest;
using Network::Testing::RecordingHandler;

namespace {

class MigratedHandler : public RecordingHandler {
public:
    void OnMigrated() override { ++migrated; }
    std::atomic<int> migrated{0};
};

// Sends every frame back and, every so many frames, moves its link to the other of two workers
// from inside the delivery, on the thread that serves the link.
class MigratingEcho : public MigratedHandler {
public:
    MigratingEcho(Network_Reactor& engine, SelectManager& manager) : m_engine(engine), m_manager(manager) {}

    bool OnRecvMsgPacket(Tamsel::PacketPtr packet) override
    {
        const Bytes frame(packet->GetReadPtr(), packet->GetReadPtr() + packet->GetUnreadSize());
        RecordingHandler::OnRecvMsgPacket(packet);
        GetSession()->SendMsgPacket(Network::Testing::PacketOf(frame));
        if (++m_frames % 50 == 0) {
            LinkEventHandlerPtr self = _Self();
            const Tamsel::String to = GetSession()->GetWorkerName() == "A" ? "B" : "A";
            if (m_engine.MigrateLinkEvent(self, to) == 0)
                ++started;
        }
        return true;
    }

    std::atomic<int> started{0};

private:
    LinkEventHandlerPtr _Self()
    {
        for (const auto& link : m_manager.Links())
            if (link.handler.get() == this)
                return link.handler;
        return LinkEventHandlerPtr();
    }

    Network_Reactor& m_engine;
    SelectManager& m_manager;
    int m_frames = 0;
};

} // namespace

// The two halves of a move between workers: the link leaves its reactor on its own thread, joins
// the other worker there, keeps what was queued for it and goes on serving.
TEST(SelectMigrationTest, ALinkMovesToAnotherWorkerWithWhatWasQueued)
{
    Tamsel::ScopedLogCapture logs;
    SelectManager manager;
    manager.makeHandler = [] { return LinkEventHandlerPtr(new MigratedHandler()); };
    SelectEngine running(manager, {"A", "B"});
    ClientSocket client = running.OpenLink(running.AddService("moving", eProtocolTCP, "A"));
    const SelectManager::SLink link = manager.Links().at(0);
    auto* handler = static_cast<MigratedHandler*>(link.handler.get());
    auto* session = dynamic_cast<Reactor_Service_Handler_Base*>(link.session);
    ASSERT_NE(session, nullptr);
    Reactor_Worker* a = running.engine->GetImp().GetWorker("A");
    Reactor_Worker* b = running.engine->GetImp().GetWorker("B");

    EXPECT_EQ(session->HandleMigrateLeave(Tamsel::Thread::GetCurrentThreadId()), -1);
    EXPECT_TRUE(logs.Contains("MigrateLinkEvent should be called only in it's self thread!", "Network"));

    std::atomic<std::int32_t> left{1};
    ASSERT_TRUE(RunOnUnit(*a, [&] {
        left = session->HandleMigrateLeave(Tamsel::Thread::GetCurrentThreadId());
        // Sent while no reactor serves the link: they wait for the join.
        for (std::uint32_t tag = 0; tag < 20; ++tag)
            session->SendMsgPacket(Network::Testing::PacketOf(TaggedFrame(tag, 3000)));
        b->Add_DelayTask(new Reactor_DelayTask_LinkEventMigrate(b, link.handler));
    }));
    ASSERT_TRUE(WaitUntil([&] { return handler->migrated == 1; }));
    EXPECT_EQ(left, 0);
    EXPECT_EQ(session->GetWorkerName(), "B");
    EXPECT_FALSE(session->IsMigrating());
    for (std::uint32_t tag = 0; tag < 20; ++tag)
        EXPECT_EQ(TagOf(client.ReceiveFrame()), tag);

    // Served by B from now on: what the peer sends arrives, and a shut-down from here closes it there.
    ASSERT_TRUE(client.SendAll(TaggedFrame(77, 100)));
    ASSERT_TRUE(WaitUntil([&] { return handler->Received().size() == 1; }));
    session->ShutDown(eLinkCloseLocal, true);
    EXPECT_TRUE(client.SeesClosed());
    EXPECT_EQ(handler->Closes(), (std::vector<std::uint8_t>{eLinkCloseLocal}));
}

// A link keeps moving between two workers while its peer streams frames at it and reads their
// echoes: nothing is lost, doubled or reordered on the way.
TEST(SelectMigrationTest, ALinkMovedUnderTrafficLosesNoFrame)
{
    const std::size_t descriptors = ProactorTest::OpenDescriptorCount();
    {
        SelectManager manager;
        SelectEngine running(manager, {"A", "B"});
        manager.makeHandler = [&] { return LinkEventHandlerPtr(new MigratingEcho(*running.engine, manager)); };
        ClientSocket client = running.OpenLink(running.AddService("moving", eProtocolTCP, "A"));
        auto* handler = static_cast<MigratingEcho*>(manager.Links().at(0).handler.get());

        constexpr std::uint32_t kFrames = 3000;
        std::thread sender([&] {
            for (std::uint32_t tag = 0; tag < kFrames; ++tag)
                ASSERT_TRUE(client.SendAll(TaggedFrame(tag, 200 + tag % 700)));
        });
        std::uint32_t inOrder = 0;
        for (std::uint32_t tag = 0; tag < kFrames; ++tag)
            inOrder += TagOf(client.ReceiveFrame()) == tag;
        sender.join();
        EXPECT_EQ(inOrder, kFrames);
        EXPECT_GT(handler->started.load(), 10);
        EXPECT_TRUE(WaitUntil([&] { return handler->migrated == handler->started; }));
        EXPECT_TRUE(handler->Closes().empty());
    }
    EXPECT_EQ(ProactorTest::OpenDescriptorCount(), descriptors);
}

// What MigrateLinkEvent refuses leaves the link where it was, still serving.
TEST(SelectMigrationTest, RefusedMovesLeaveTheLinkInPlace)
{
    Tamsel::ScopedLogCapture logs;
    SelectManager manager;
    manager.makeHandler = [] { return LinkEventHandlerPtr(new MigratedHandler()); };
    SelectEngine running(manager, {"A", "B"});
    Network_Reactor& engine = *running.engine;
    ClientSocket client = running.OpenLink(running.AddService("staying", eProtocolTCP, "A"));
    LinkEventHandlerPtr link = manager.Links().at(0).handler;
    LinkEventHandlerPtr unattached(new MigratedHandler());
    Reactor_Worker* a = engine.GetImp().GetWorker("A");

    struct SCase {
        LinkEventHandlerPtr* handler;
        const char* to;
        bool onItsThread;
        const char* line;
    };
    const std::vector<SCase> cases = {
        {&link, "Global", true, "Migrate to Global is not permit."},
        {&link, "", true, "Migrate to Global is not permit."},
        {&unattached, "B", true, "LinkEventHandler is not initialized yet."},
        {&link, "A", true, "already in this worker: A"},
        {&link, "Z", true, "To worker is NOT invalid. Z"},
        // Only the thread that serves the link may move it.
        {&link, "B", false, "leave failed, handler "},
    };
    for (const SCase& c : cases) {
        logs.Clear();
        std::atomic<std::int32_t> result{0};
        auto migrate = [&] { result = engine.MigrateLinkEvent(*c.handler, c.to); };
        if (c.onItsThread)
            ASSERT_TRUE(RunOnUnit(*a, migrate));
        else
            migrate();
        EXPECT_EQ(result, -1) << c.line;
        EXPECT_TRUE(logs.Contains(c.line, "Network")) << c.line;
    }

    auto* handler = static_cast<MigratedHandler*>(link.get());
    EXPECT_EQ(link->GetSession()->GetWorkerName(), "A");
    ASSERT_TRUE(client.SendAll(TaggedFrame(5, 100)));
    ASSERT_TRUE(WaitUntil([&] { return handler->Received().size() == 1; }));
    EXPECT_EQ(handler->migrated, 0);
}

// Work that never ran still lets go of its sockets: an accepted link queued for a worker that
// never started, and a link on its way to such a worker, which hears OnClose with 10.
TEST(SelectMigrationTest, WorkDiscardedWithItsWorkerClosesItsSockets)
{
    const std::size_t descriptors = ProactorTest::OpenDescriptorCount();
    SelectManager manager;
    manager.makeHandler = [] { return LinkEventHandlerPtr(new MigratedHandler()); };
    auto engine = std::make_unique<Network_Reactor>();
    ASSERT_EQ(engine->Initialize(&manager, Tamsel::Vector<Tamsel::String>{"A", "Idle"}), 0);
    Network_Reactor_Imp& imp = engine->GetImp();
    imp.GetWorker("A")->Start();
    for (const char* name : {"on A", "on Idle"})
        ASSERT_EQ(engine->AddServiceInfo(ServiceInfoBase(name, SRawAddr("127.0.0.1", 0), true, eProtocolTCP, 2,
                                                         name + 3, "", 0, -1)),
                  0);

    SLoopback queued = ConnectLoopback();
    ASSERT_EQ(imp.AssignAcceptedLink(queued.accepted, queued.peer, engine->GetServiceInfo("on Idle")), 0);
    SLoopback moving = ConnectLoopback();
    ASSERT_EQ(imp.AssignAcceptedLink(moving.accepted, moving.peer, engine->GetServiceInfo("on A")), 0);
    ASSERT_TRUE(manager.WaitForLinks(1));
    LinkEventHandlerPtr link = manager.Links().at(0).handler;
    std::atomic<std::int32_t> result{-1};
    ASSERT_TRUE(RunOnUnit(*imp.GetWorker("A"), [&] { result = engine->MigrateLinkEvent(link, "Idle"); }));
    EXPECT_EQ(result, 0);

    engine->SendStop();
    engine->Wait();
    engine.reset();
    EXPECT_EQ(static_cast<RecordingHandler&>(*link).Closes(), (std::vector<std::uint8_t>{eLinkCloseServiceShutDown}));
    EXPECT_TRUE(queued.client.SeesClosed());
    EXPECT_TRUE(moving.client.SeesClosed());
    link = LinkEventHandlerPtr();
    queued.client = ClientSocket();
    moving.client = ClientSocket();
    EXPECT_EQ(ProactorTest::OpenDescriptorCount(), descriptors);
}
