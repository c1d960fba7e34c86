#include "engine/log/MemoryLogListener.h"
#include "network/reactor/ReactorThreadUnit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Network;

namespace {

// Shared record of what the tasks did, readable from the test thread.
struct Journal {
    void Add(const std::string& entry)
    {
        std::lock_guard lock(mutex);
        entries.push_back(entry);
        changed.notify_all();
    }
    bool WaitForSize(std::size_t size)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return entries.size() >= size; });
    }
    std::vector<std::string> Snapshot()
    {
        std::lock_guard lock(mutex);
        return entries;
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> entries;
};

class Task : public Reactor_DelayTaskBase {
public:
    Task(Reactor_Thread_Unit* unit, Journal& journal, std::string name, std::function<std::int32_t()> work = {})
        : Reactor_DelayTaskBase(unit), m_journal(journal), m_name(std::move(name)), m_work(std::move(work))
    {
    }
    std::int32_t HandleDelayTask() override
    {
        m_journal.Add(m_name + ":begin");
        const std::int32_t result = m_work ? m_work() : 0;
        m_journal.Add(m_name + ":end");
        return result;
    }
    void HandleExit() override { m_journal.Add(m_name + ":exit"); }

private:
    Journal& m_journal;
    std::string m_name;
    std::function<std::int32_t()> m_work;
};

class ThreadUnitFixture : public ::testing::Test {
protected:
    ThreadUnitFixture() { EXPECT_EQ(unit.Initialize(), 0); }
    ~ThreadUnitFixture() override { StopAndWait(); }

    void StopAndWait()
    {
        if (stopped)
            return;
        stopped = true;
        unit.Stop();
        unit.Wait();
    }

    Tamsel::ScopedLogCapture logs;
    Journal journal;
    Reactor_Thread_Unit unit{"unit"};
    bool stopped = false;
};

} // namespace

TEST_F(ThreadUnitFixture, TasksQueuedBeforeStartRunInOrderOnTheUnitThread)
{
    std::atomic<std::uint32_t> taskThread{0};
    unit.Add_DelayTask(new Task(&unit, journal, "a", [&] {
        taskThread = Tamsel::Thread::GetCurrentThreadId();
        return 0;
    }));
    unit.Add_DelayTask(new Task(&unit, journal, "b"));
    unit.Start();
    ASSERT_TRUE(journal.WaitForSize(4));
    EXPECT_EQ(journal.Snapshot(), (std::vector<std::string>{"a:begin", "a:end", "b:begin", "b:end"}));
    EXPECT_NE(taskThread.load(), Tamsel::Thread::GetCurrentThreadId());
    EXPECT_EQ(static_cast<std::int32_t>(taskThread.load()), unit.GetThreadId());
    EXPECT_TRUE(logs.Contains("Reactor I/O method: win32 select"));
}

TEST_F(ThreadUnitFixture, ATaskQueuedByATaskRunsAfterItAndFailuresAreLogged)
{
    unit.Add_DelayTask(new Task(&unit, journal, "outer", [&] {
        unit.Add_DelayTask(new Task(&unit, journal, "inner"));
        return -1;
    }));
    unit.Add_DelayTask(new Task(&unit, journal, "next"));
    unit.Start();
    ASSERT_TRUE(journal.WaitForSize(6));
    EXPECT_EQ(journal.Snapshot(), (std::vector<std::string>{"outer:begin", "outer:end", "next:begin", "next:end",
                                                            "inner:begin", "inner:end"}));
    EXPECT_TRUE(logs.Contains("HandleDelayTask error.", "Network"));
}

TEST_F(ThreadUnitFixture, TenThousandSelfQueuedTasksDoNotBlockTheUnit)
{
    constexpr int kTasks = 10000;
    std::atomic<int> ran{0};
    unit.Add_DelayTask(new Task(&unit, journal, "seed", [&] {
        // All queued from the unit's own thread before any of them can run.
        for (int i = 0; i < kTasks; ++i)
            unit.Add_DelayTask(new Task(&unit, journal, "t", [&] {
                ran.fetch_add(1);
                return 0;
            }));
        return 0;
    }));
    unit.Start();
    ASSERT_TRUE(journal.WaitForSize(2 + 2 * kTasks));
    EXPECT_EQ(ran.load(), kTasks);
}

TEST_F(ThreadUnitFixture, ManyThreadsQueueingAtOnceLoseNoTask)
{
    unit.Start();
    constexpr int kThreads = 4, kEach = 2000;
    std::atomic<int> ran{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([&] {
            for (int i = 0; i < kEach; ++i)
                unit.Add_DelayTask(new Task(&unit, journal, "p", [&] {
                    ran.fetch_add(1);
                    return 0;
                }));
        });
    for (auto& producer : producers)
        producer.join();
    ASSERT_TRUE(journal.WaitForSize(2 * kThreads * kEach));
    EXPECT_EQ(ran.load(), kThreads * kEach);
}

// Each task finds the unit waiting with an empty queue, so each must wake it on its own.
TEST_F(ThreadUnitFixture, EveryTaskHandedToAnIdleUnitWakesIt)
{
    unit.Start();
    for (std::size_t i = 1; i <= 300; ++i) {
        unit.Add_DelayTask(new Task(&unit, journal, "t"));
        ASSERT_TRUE(journal.WaitForSize(2 * i)) << i;
    }
}

// A task queued by another thread while the unit runs a batch sends no wake-up of its own; the
// unit must still run it once the batch is done.
TEST_F(ThreadUnitFixture, ATaskQueuedWhileABatchRunsIsRunAfterIt)
{
    std::promise<void> running, release;
    auto released = release.get_future();
    unit.Add_DelayTask(new Task(&unit, journal, "busy", [&] {
        running.set_value();
        released.wait();
        return 0;
    }));
    unit.Start();
    running.get_future().wait();
    unit.Add_DelayTask(new Task(&unit, journal, "late"));
    release.set_value();
    ASSERT_TRUE(journal.WaitForSize(4));
    EXPECT_EQ(journal.Snapshot(), (std::vector<std::string>{"busy:begin", "busy:end", "late:begin", "late:end"}));
}

TEST_F(ThreadUnitFixture, DestroyingTheUnitGivesQueuedTasksTheirExit)
{
    Journal own;
    {
        Reactor_Thread_Unit idle("idle");
        ASSERT_EQ(idle.Initialize(), 0);
        for (const char* name : {"x", "y", "z"})
            idle.Add_DelayTask(new Task(&idle, own, name));
    }
    EXPECT_EQ(own.Snapshot(), (std::vector<std::string>{"x:exit", "y:exit", "z:exit"}));
}

// A unit stopped before its thread got the start signal must not leave Wait waiting for a start
// that may never come, nor run later.
TEST_F(ThreadUnitFixture, StopBeforeStartLogsAndEndsTheThread)
{
    unit.Add_DelayTask(new Task(&unit, journal, "never"));
    unit.Stop();
    EXPECT_TRUE(logs.Contains("I am not running.", "Network"));
    auto waited = std::async(std::launch::async, [&] { return unit.Wait(); });
    ASSERT_EQ(waited.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    unit.Start();
    EXPECT_TRUE(unit.Wait());
    EXPECT_FALSE(unit.GetReactor()->IsRunning());
    stopped = true;
}
