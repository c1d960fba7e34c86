#include "network/reactor/MinHeap.h"

#include <benchmark/benchmark.h>

#include <queue>
#include <random>
#include <vector>

// Arming n timers with scattered deadlines on an empty heap and taking them all out in order:
// the reactor's heap of entries (with the 1024 entries the reactor reserves, growing by one entry
// a push beyond them) against std::priority_queue of deadlines. Each iteration starts from a new
// heap, so both pay their growth every time.
namespace {

std::vector<timeval> Deadlines(std::int64_t count)
{
    std::mt19937 random(7);
    std::vector<timeval> deadlines;
    for (std::int64_t i = 0; i < count; ++i)
        deadlines.push_back(timeval{static_cast<time_t>(random() % 100000), static_cast<suseconds_t>(random() % 1000000)});
    return deadlines;
}

void HeapOurs(benchmark::State& state)
{
    const auto deadlines = Deadlines(state.range(0));
    std::vector<Network::SEventItem> items(deadlines.size(), Network::SEventItem(nullptr, 0));
    for (auto _ : state) {
        Network::MinHeap heap;
        heap.Reserve(1024);
        for (std::size_t i = 0; i < items.size(); ++i) {
            items[i].deadline = deadlines[i];
            heap.Push(&items[i]);
        }
        while (heap.Pop()) {
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

struct Later {
    bool operator()(const timeval& a, const timeval& b) const { return Network::TimeIsEarlier(b, a); }
};

void HeapPeer(benchmark::State& state)
{
    const auto deadlines = Deadlines(state.range(0));
    for (auto _ : state) {
        std::priority_queue<timeval, std::vector<timeval>, Later> queue;
        for (const timeval& deadline : deadlines)
            queue.push(deadline);
        while (!queue.empty())
            queue.pop();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(HeapOurs)->Name("TimerHeapPushPop[ours]")->Arg(10000)->Arg(100000);
BENCHMARK(HeapPeer)->Name("TimerHeapPushPop[peer]")->Arg(10000)->Arg(100000);
