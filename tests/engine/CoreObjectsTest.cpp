#include "engine/core/Exception.h"
#include "engine/core/LockedContainers.h"
#include "engine/core/SharedPtr.h"
#include "engine/core/Singleton.h"
#include "engine/core/ThreadMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <utility>
#include <string>
#include <thread>
#include <vector>

using namespace Tamsel;

namespace {

struct Counted : Object {
    explicit Counted(std::atomic<int>& deletions) : deletions(deletions) {}
    ~Counted() override { ++deletions; }
    std::atomic<int>& deletions;
};

} // namespace

TEST(SharedPtr, CountsHoldersAndDeletesOnceAtTheLast)
{
    std::atomic<int> deletions{0};
    SharedPtr<Counted> first(new Counted(deletions));
    {
        SharedPtr<Counted> second(first);
        SharedPtr<Counted> third;
        third = second;
        EXPECT_EQ(first.UseCount(), 3);
        third = first; // the same object: nothing changes
        EXPECT_EQ(first.UseCount(), 3);
    }
    EXPECT_EQ(first.UseCount(), 1);
    EXPECT_EQ(deletions.load(), 0);
    SharedPtr<Object> base(first);
    first.Release();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(deletions.load(), 0);
    base = SharedPtr<Object>();
    EXPECT_EQ(deletions.load(), 1);

    SharedPtr<Counted> empty(nullptr);
    SharedPtr<Counted> copy(empty);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(copy.UseCount(), 0);
}

TEST(SharedPtr, CopiedAndReleasedFromEightThreadsDeletesExactlyOnce)
{
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> deletions{0};
        std::vector<std::thread> threads;
        {
            SharedPtr<Counted> shared(new Counted(deletions));
            for (int t = 0; t < 8; ++t) {
                threads.emplace_back([copy = shared]() mutable {
                    for (int i = 0; i < 1000; ++i) {
                        SharedPtr<Counted> local(copy);
                        SharedPtr<Counted> other;
                        other = local;
                    }
                    copy.Release();
                });
            }
        }
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(deletions.load(), 1);
    }
}

TEST(LockedQueue, PeekLeavesTheElementAndPopRemovesIt)
{
    LockedQueue<int> queue;
    int out = -1;
    EXPECT_FALSE(queue.Pop(out));
    EXPECT_EQ(out, -1);
    queue.Push(5);
    queue.Push(6);
    EXPECT_TRUE(queue.Pop(out, false));
    EXPECT_EQ(out, 5);
    EXPECT_EQ(queue.Size(), 2u);
    EXPECT_TRUE(queue.Pop(out, true));
    EXPECT_TRUE(queue.Pop(out, true));
    EXPECT_EQ(out, 6);
    EXPECT_FALSE(queue.Pop(out, true));
    EXPECT_EQ(queue.Size(), 0u);
}

// Consumers that poll find an empty queue without its mutex; what producers push still reaches
// them whole, once, and in each producer's order.
TEST(LockedQueue, ConsumersPollingWhileProducersPushGetEveryElementOnceInOrder)
{
    constexpr int kProducers = 3;
    constexpr int kPerProducer = 20000;
    LockedQueue<std::pair<int, int>> queue;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&queue, p] {
            for (int i = 0; i < kPerProducer; ++i)
                queue.Push({p, i});
        });
    std::atomic<int> taken{0};
    std::atomic<bool> ordered{true};
    auto consume = [&](std::vector<int>& seen) {
        std::pair<int, int> element;
        std::vector<int> last(kProducers, -1);
        while (taken.load() < kProducers * kPerProducer) {
            if (!queue.Pop(element))
                continue;
            ++taken;
            ++seen[static_cast<std::size_t>(element.first * kPerProducer + element.second)];
            if (element.second <= last[static_cast<std::size_t>(element.first)])
                ordered = false;
            last[static_cast<std::size_t>(element.first)] = element.second;
        }
    };
    std::vector<int> seenA(kProducers * kPerProducer), seenB(kProducers * kPerProducer);
    std::thread consumerA(consume, std::ref(seenA)), consumerB(consume, std::ref(seenB));
    for (auto& producer : producers)
        producer.join();
    consumerA.join();
    consumerB.join();
    EXPECT_TRUE(ordered.load());
    for (std::size_t i = 0; i < seenA.size(); ++i)
        ASSERT_EQ(seenA[i] + seenB[i], 1) << i;
    EXPECT_EQ(queue.Size(), 0u);
}

TEST(LockedContainers, MapAddsDefaultsAndListAppends)
{
    LockedMap<String, int> map;
    EXPECT_EQ(map["missing"], 0);
    map["two"] = 2;
    {
        ScopedLock lock(map.GetMutex());
        EXPECT_EQ(map.GetMap().size(), 2u);
        EXPECT_EQ(map.GetMap().count("missing"), 1u);
    }
    LockedList<int, NullMutex> list;
    list.PushBack(1);
    list.PushBack(2);
    EXPECT_EQ(list.GetList().back(), 2);
}

TEST(ThreadMutex, IsRecursiveAndExcludesOtherThreads)
{
    ThreadMutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    bool otherGotIt = true;
    std::thread([&] { otherGotIt = mutex.TryLock(); }).join();
    EXPECT_FALSE(otherGotIt);
    mutex.Unlock();
    mutex.Unlock();
    std::thread([&] {
        otherGotIt = mutex.TryLock();
        if (otherGotIt)
            mutex.Unlock();
    }).join();
    EXPECT_TRUE(otherGotIt);
}

namespace {
struct Registered : Singleton<Registered> {};
} // namespace

TEST(Singleton, NewestInstanceIsRegisteredAndOnlyItsOwnRegistrationIsCleared)
{
    EXPECT_EQ(Registered::getSingletonPtr(), nullptr);
    auto* first = new Registered;
    EXPECT_EQ(Registered::getSingletonPtr(), first);
    auto* second = new Registered;
    EXPECT_EQ(&Registered::getSingleton(), second);
    delete first; // must not clear the newer registration
    EXPECT_EQ(Registered::getSingletonPtr(), second);
    delete second;
    EXPECT_EQ(Registered::getSingletonPtr(), nullptr);
}

namespace {
std::vector<std::string> g_reported;
void Record(const std::string& message)
{
    g_reported.push_back(message);
}
} // namespace

TEST(Exception, ConstructionReportsTheMessageOnceThroughTheHook)
{
    g_reported.clear();
    { SystemException unhooked("before the hook"); }
    EXPECT_TRUE(g_reported.empty());

    SetExceptionLogHook(&Record);
    try {
        throw SystemException("Wait failed for process", "42");
    } catch (const RuntimeException& e) {
        EXPECT_EQ(e.message(), "Wait failed for process: 42");
        EXPECT_STREQ(e.className(), "Tamsel::SystemException");
    }
    try {
        throw PathSyntaxException("bad path");
    } catch (const Poco::Exception& e) {
        EXPECT_NE(dynamic_cast<const DataException*>(&e), nullptr);
        std::unique_ptr<Poco::Exception> clone(e.clone());
        EXPECT_THROW(clone->rethrow(), PathSyntaxException);
    }
    SetExceptionLogHook(nullptr);
    ASSERT_EQ(g_reported.size(), 2u);
    EXPECT_EQ(g_reported[0], "Wait failed for process: 42");
    EXPECT_EQ(g_reported[1], "bad path");
}
