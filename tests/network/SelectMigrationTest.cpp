#include "SelectEngineTestSupport.h"

#include "engine/log/MemoryLogListener.h"
#include "engine/system/Thread.h"
#include "network/LinkCloseReason.h"
#include "network/reactor/ReactorWorker.h"
#include "network/select/ReactorDelayTasks.h"
#include "network/select/ReactorServiceHandlerBase.h"

#include <gtest/gtest.h>


using namespace SelectTest;
using Network::Testing::RecordingHandler;

namespace {

class MigratedHandler : public RecordingHandler {
public:
    void OnMigrated() override { ++migrated; }
    std::atomic<int> migrated{0};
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
