#include "engine/log/MemoryLogListener.h"
#include "engine/session/DelayTaskUpdatable.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace Tamsel {
namespace {

// A task that counts its runs, answers as told and reports its own deletion.
class CountingTask : public DelayedTask {
public:
    CountingTask(std::int32_t delay, const String& key, int* deleted = nullptr)
        : DelayedTask(delay, key), m_deleted(deleted)
    {
    }
    ~CountingTask() override
    {
        if (m_deleted)
            ++*m_deleted;
    }
    bool Execute() override
    {
        ++runs;
        if (duringExecute)
            duringExecute();
        return again;
    }

    int runs = 0;
    bool again = true;
    std::function<void()> duringExecute;

private:
    int* m_deleted;
};

TEST(DelayTaskUpdatableTest, ATaskRunsOnceItsDelayHasPassedAtMostOncePerUpdate)
{
    const struct {
        const char* name;
        std::int32_t delay;
        std::vector<std::int32_t> updates;
        std::vector<int> runsAfterEach;
    } cases[] = {
        {"delay 100 in steps of 30", 100, {30, 30, 30, 30, 30, 30, 30, 30}, {0, 0, 0, 1, 1, 1, 1, 2}},
        {"one long step runs it once", 100, {1000, 10}, {1, 1}},
        {"delay 0 is due at every update", 0, {0, 0, 0}, {1, 2, 3}},
        {"a negative delay too", -5, {0, 7}, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DelayTaskUpdatable updatable;
        auto* task = new CountingTask(c.delay, "task");
        ASSERT_TRUE(updatable.AddDelayTask(task));
        for (std::size_t i = 0; i < c.updates.size(); ++i) {
            EXPECT_TRUE(updatable.OnUpdate(c.updates[i]));
            EXPECT_EQ(task->runs, c.runsAfterEach[i]) << "after update " << i + 1;
        }
    }
}

TEST(DelayTaskUpdatableTest, FinishedTasksAreDeletedCancelledOnesStayAndNeverRun)
{
    int deleted = 0;
    DelayTaskUpdatable updatable;
    auto* once = new CountingTask(10, "once", &deleted);
    once->again = false;
    auto* idle = new CountingTask(10, "idle", &deleted);
    idle->SetCancelled(true);
    ASSERT_TRUE(updatable.AddDelayTask(once));
    ASSERT_TRUE(updatable.AddDelayTask(idle));

    updatable.OnUpdate(10);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(updatable.GetDelayTask("once"), nullptr);
    updatable.OnUpdate(10);
    EXPECT_EQ(idle->runs, 0);
    EXPECT_EQ(updatable.GetDelayTask("idle"), idle);
}

TEST(DelayTaskUpdatableTest, KeysAreUniqueAndEmptyKeysBecomeDistinct)
{
    ScopedLogCapture logs;
    DelayTaskUpdatable updatable;
    auto* first = new CountingTask(10, "same");
    CountingTask second(10, "same");
    ASSERT_TRUE(updatable.AddDelayTask(first));
    EXPECT_FALSE(updatable.AddDelayTask(&second));
    EXPECT_TRUE(logs.Contains("Key already exist! Failed to add: same"));
    updatable.OnUpdate(10);
    EXPECT_EQ(first->runs, 1);
    EXPECT_EQ(second.runs, 0);

    CountingTask a(10, ""), b(10, "");
    EXPECT_FALSE(a.GetKey().empty());
    EXPECT_NE(a.GetKey(), b.GetKey());
}

TEST(DelayTaskUpdatableTest, CancelDeletesTheTaskStoredUnderTheKey)
{
    ScopedLogCapture logs;
    int deleted = 0;
    DelayTaskUpdatable updatable;
    ASSERT_TRUE(updatable.AddDelayTask(new CountingTask(10, "a", &deleted)));
    ASSERT_TRUE(updatable.AddDelayTask(new CountingTask(10, "b", &deleted)));

    CountingTask sameKey(10, "a");
    EXPECT_TRUE(updatable.CancelDelayTask(&sameKey));
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(updatable.CancelDelayTask("a"));
    EXPECT_TRUE(logs.Contains("Task NOT exist! Failed to cancel: a"));
    EXPECT_TRUE(updatable.CancelDelayTask("b"));
    EXPECT_EQ(deleted, 2);
}

TEST(DelayTaskUpdatableTest, TheMapCannotChangeFromInsideAnExecute)
{
    ScopedLogCapture logs;
    int deleted = 0;
    DelayTaskUpdatable updatable;
    auto* task = new CountingTask(0, "busy", &deleted);
    CountingTask newcomer(0, "newcomer");
    std::vector<bool> answers;
    task->duringExecute = [&] {
        answers.push_back(updatable.AddDelayTask(&newcomer));
        answers.push_back(updatable.CancelDelayTask("busy"));
        answers.push_back(updatable.CancelAllDelayTask());
    };
    ASSERT_TRUE(updatable.AddDelayTask(task));
    updatable.OnUpdate(0);

    EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(logs.Contains("Failed to add: newcomer"));
    EXPECT_TRUE(logs.Contains("Failed to cancel: busy"));
    EXPECT_TRUE(logs.Contains("Failed to cancel all tasks"));
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(updatable.GetDelayTask("busy"), task);
    EXPECT_EQ(updatable.GetDelayTask("newcomer"), nullptr);

    // Once the walk is over the map takes changes again.
    EXPECT_TRUE(updatable.AddDelayTask(new CountingTask(0, "later")));
}

TEST(DelayTaskUpdatableTest, ATaskThatThrowsLeavesTheMapOpenToChanges)
{
    DelayTaskUpdatable updatable;
    auto* task = new CountingTask(0, "throws");
    task->duringExecute = [] { throw std::runtime_error("task failed"); };
    ASSERT_TRUE(updatable.AddDelayTask(task));
    EXPECT_THROW(updatable.OnUpdate(0), std::runtime_error);
    EXPECT_TRUE(updatable.AddDelayTask(new CountingTask(0, "after")));
}

TEST(DelayTaskUpdatableTest, DestroyingTheUpdatableDeletesItsTasks)
{
    int deleted = 0;
    {
        DelayTaskUpdatable updatable;
        for (const char* key : {"a", "b", "c"})
            ASSERT_TRUE(updatable.AddDelayTask(new CountingTask(10, key, &deleted)));
    }
    EXPECT_EQ(deleted, 3);
}

} // namespace
} // namespace Tamsel
