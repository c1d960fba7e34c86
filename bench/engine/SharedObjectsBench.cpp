#include "engine/core/LockedContainers.h"
#include "engine/core/SharedPtr.h"

#include <benchmark/benchmark.h>

#include <atomic>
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

// One producer thread pushes while the benchmark thread pops the same number of elements.
template <class Queue>
void ProducerConsumer(benchmark::State& state)
{
    constexpr int kItems = 10000;
    for (auto _ : state) {
        Queue queue;
        std::thread producer([&] {
            for (int i = 0; i < kItems; ++i)
                queue.Push(i);
        });
        int received = 0, value = 0;
        while (received < kItems) {
            if (queue.Pop(value))
                ++received;
        }
        producer.join();
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

} // namespace

BENCHMARK(SharedPtrCopyOurs)->Name("SharedPtrCopyRelease[ours]")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(SharedPtrCopyPeer)->Name("SharedPtrCopyRelease[peer]")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(ProducerConsumer<Tamsel::LockedQueue<int>>)->Name("LockedQueuePushPop[ours]")->UseRealTime();
BENCHMARK(ProducerConsumer<PeerQueue>)->Name("LockedQueuePushPop[peer]")->UseRealTime();
