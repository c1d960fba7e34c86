#include "engine/core/LockedContainers.h"
#include "engine/core/SharedPtr.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// SharedPtr against std::shared_ptr, and LockedQueue against a std::mutex-guarded std::deque.

namespace {

struct Payload : Tamsel::Object {
    int value = 1;
};

Tamsel::SharedPtr<Payload> g_ours(new Payload);
std::shared_ptr<Payload> g_peer = std::make_shared<Payload>();

template <class Ptr>
void CopyRelease(benchmark::State& state, const Ptr& shared)
{
    for (auto _ : state) {
        Ptr copy(shared);
        benchmark::DoNotOptimize(copy);
    }
}

void SharedPtrCopyOurs(benchmark::State& state) { CopyRelease(state, g_ours); }
void SharedPtrCopyPeer(benchmark::State& state) { CopyRelease(state, g_peer); }

struct PeerQueue {
    void Push(int value)
    {
        std::lock_guard lock(mutex);
        queue.push_back(value);
    }
    bool Pop(int& out)
    {
        std::lock_guard lock(mutex);
        if (queue.empty())
            return false;
        out = queue.front();
        queue.pop_front();
        return true;
    }
    std::mutex mutex;
    std::deque<int> queue;
};

// One producer thread pushes while the benchmark thread pops the same number of elements. A new
// queue every time; the clock runs from the producer's start signal to the last element popped,
// so starting and joining the thread are not counted.
template <class Queue>
void ProducerConsumer(benchmark::State& state)
{
    constexpr int kItems = 10000;
    for (auto _ : state) {
        Queue queue;
        std::atomic<bool> ready{false}, go{false};
        std::thread producer([&] {
            ready.store(true, std::memory_order_release);
            while (!go.load(std::memory_order_acquire))
                std::this_thread::yield();
            for (int i = 0; i < kItems; ++i)
                queue.Push(i);
        });
        while (!ready.load(std::memory_order_acquire))
            std::this_thread::yield();
        const auto start = std::chrono::steady_clock::now();
        go.store(true, std::memory_order_release);
        int received = 0, value = 0;
        while (received < kItems) {
            if (queue.Pop(value))
                ++received;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        producer.join();
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

} // namespace

BENCHMARK(SharedPtrCopyOurs)->Name("SharedPtrCopyRelease[ours]")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(SharedPtrCopyPeer)->Name("SharedPtrCopyRelease[peer]")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(ProducerConsumer<Tamsel::LockedQueue<int>>)->Name("LockedQueuePushPop[ours]")->UseManualTime();
BENCHMARK(ProducerConsumer<PeerQueue>)->Name("LockedQueuePushPop[peer]")->UseManualTime();
