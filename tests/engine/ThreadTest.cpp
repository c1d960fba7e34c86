#include "engine/system/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

using namespace Tamsel;

namespace {

// Runs until told to stop, counting its entries.
struct StoppableStarter : IThreadStarter {
    void ThreadFunction() override
    {
        ++entries;
        ranOn = Thread::GetCurrentThreadId();
        while (!stop.load())
            ::usleep(1000);
    }
    std::atomic<int> entries{0};
    std::atomic<bool> stop{false};
    std::atomic<std::uint32_t> ranOn{0};
};

} // namespace

TEST(Thread, StartedWaitingEntersOnlyAfterTheSignal)
{
    StoppableStarter starter;
    Thread thread;
    EXPECT_EQ(thread.GetState(), eThreadIdle);
    EXPECT_TRUE(thread.Wait(0)); // never started
    EXPECT_EQ(thread.GetThreadId(), 0u);

    ASSERT_TRUE(thread.Start(&starter, false));
    EXPECT_NE(thread.GetThreadId(), 0u);
    ::usleep(20000);
    EXPECT_EQ(thread.GetState(), eThreadCreated);
    EXPECT_EQ(starter.entries.load(), 0);
    EXPECT_FALSE(thread.Wait(0));

    thread.SignalStart();
    while (thread.GetState() != eThreadRunning)
        ::usleep(1000);
    EXPECT_FALSE(thread.Start(&starter, true)); // already has a thread
    starter.stop = true;
    EXPECT_TRUE(thread.Wait(-1));
    EXPECT_EQ(thread.GetState(), eThreadFinished);
    EXPECT_TRUE(thread.Wait(0));
    EXPECT_TRUE(thread.Wait(0));
    EXPECT_EQ(starter.entries.load(), 1);
    EXPECT_EQ(starter.ranOn.load(), thread.GetThreadId());
    EXPECT_FALSE(thread.Start(&starter, true)); // finished threads are not restarted
}

TEST(Thread, RunningAtOnceAndSignalStartHasNoEffect)
{
    StoppableStarter starter;
    Thread thread;
    EXPECT_FALSE(thread.Start(nullptr, true));
    ASSERT_TRUE(thread.Start(&starter, true));
    thread.SignalStart();
    while (starter.entries.load() == 0)
        ::usleep(1000);
    EXPECT_FALSE(thread.Wait(10));
    starter.stop = true;
    EXPECT_TRUE(thread.Wait(-1));
}

TEST(Thread, DestroyingTheObjectNeitherBlocksNorTerminatesTheProcess)
{
    // Outlives the test: the thread may still read it after the test returns.
    static StoppableStarter running;
    {
        Thread thread;
        ASSERT_TRUE(thread.Start(&running, true));
        while (running.entries.load() == 0)
            ::usleep(1000);
    } // still running: left to finish on its own
    running.stop = true;

    StoppableStarter never;
    {
        Thread thread;
        ASSERT_TRUE(thread.Start(&never, false));
    } // waiting for its signal: released without running
    ::usleep(20000);
    EXPECT_EQ(never.entries.load(), 0);
}
