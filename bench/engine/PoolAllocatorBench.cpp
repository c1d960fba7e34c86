#include "engine/core/AllocPolicy.h"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>

// The pooled allocator against glibc malloc: alloc/free pairs and batches across the size
// classes, on one and on eight threads, and blocks freed by a thread other than their allocator.

namespace {

struct Pool {
    static void* Allocate(std::size_t bytes) { return Tamsel::GeneralAllocPolicy::Allocate(bytes); }
    static void Free(void* p) { Tamsel::GeneralAllocPolicy::Free(p); }
};

struct Malloc {
    static void* Allocate(std::size_t bytes) { return std::malloc(bytes); }
    static void Free(void* p) { std::free(p); }
};

constexpr int kBatch = 64;

template <class Allocator>
void AllocFreePair(benchmark::State& state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0));
    // The first block of a class sets up the thread's cache (and, for the pool, the class).
    Allocator::Free(Allocator::Allocate(bytes));
    for (auto _ : state) {
        void* p = Allocator::Allocate(bytes);
        benchmark::DoNotOptimize(p);
        Allocator::Free(p);
    }
}

// A batch of mixed sizes between 16 and 4096 bytes taken and then given back.
template <class Allocator>
void AllocFreeBatch(benchmark::State& state)
{
    std::array<void*, kBatch> blocks{};
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i)
            blocks[static_cast<std::size_t>(i)] = Allocator::Allocate(16u << (i % 9));
        benchmark::DoNotOptimize(blocks.data());
        for (void* p : blocks)
            Allocator::Free(p);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Every thread hands its batch to the next thread and frees the batch handed to it.
template <class Allocator>
void CrossThreadFree(benchmark::State& state)
{
    static std::array<std::atomic<void**>, 64> mailboxes{};
    const int self = state.thread_index();
    const int next = (self + 1) % state.threads();
    for (auto _ : state) {
        auto** batch = static_cast<void**>(std::malloc(sizeof(void*) * kBatch));
        for (int i = 0; i < kBatch; ++i)
            batch[i] = Allocator::Allocate(16u << (i % 9));
        if (void** theirs = mailboxes[static_cast<std::size_t>(next)].exchange(batch)) {
            for (int i = 0; i < kBatch; ++i)
                Allocator::Free(theirs[i]);
            std::free(theirs);
        }
    }
    if (void** left = mailboxes[static_cast<std::size_t>(next)].exchange(nullptr)) {
        for (int i = 0; i < kBatch; ++i)
            Allocator::Free(left[i]);
        std::free(left);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

} // namespace

BENCHMARK(AllocFreePair<Pool>)->Name("AllocFreePair[ours]")->RangeMultiplier(4)->Range(16, 4096);
BENCHMARK(AllocFreePair<Malloc>)->Name("AllocFreePair[peer]")->RangeMultiplier(4)->Range(16, 4096);
BENCHMARK(AllocFreeBatch<Pool>)->Name("AllocFreeBatch[ours]")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(AllocFreeBatch<Malloc>)->Name("AllocFreeBatch[peer]")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(CrossThreadFree<Pool>)->Name("CrossThreadFree[ours]")->Threads(2)->Threads(8)->UseRealTime();
BENCHMARK(CrossThreadFree<Malloc>)->Name("CrossThreadFree[peer]")->Threads(2)->Threads(8)->UseRealTime();
