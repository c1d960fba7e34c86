#include "network/posix/CompletionPort.h"
#include "network/proactor/AsynchResult.h"
#include "network/proactor/Proactor.h"

#include <asio.hpp>
#include <benchmark/benchmark.h>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Completions posted from one thread and taken on others: the completion port against a plain
// epoll loop (a queue whose consumer sleeps in epoll_wait on an eventfd) and against Asio's
// io_context::post, in the same run; then the proactor's worker loop against the same loop with
// a 1 ms pause after each turn.
namespace {

using namespace Network;

constexpr std::int64_t kBatch = 10000;
constexpr std::uintptr_t kStopKey = 1;

void WaitFor(const std::atomic<std::int64_t>& done, std::int64_t target)
{
    while (done.load(std::memory_order_acquire) < target)
        std::this_thread::yield();
}

// ---- The three ways of handing a completion to another thread ----

// The port with its own waiting threads, each counting what it takes.
class PortConsumers {
public:
    explicit PortConsumers(int threads)
    {
        m_port.Create(0);
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] {
                CompletionPort::SCompletion completion;
                while (m_port.Wait(-1, completion) == CompletionPort::EWait::eCompletion && completion.key != kStopKey)
                    done.fetch_add(1, std::memory_order_release);
            });
    }
    ~PortConsumers()
    {
        for (std::size_t i = 0; i < m_threads.size(); ++i)
            m_port.Post(nullptr, 0, kStopKey);
        for (auto& thread : m_threads)
            thread.join();
        m_port.Close(nullptr);
    }
    void Post(Overlapped& record) { m_port.Post(&record, 0, 0); }

    std::atomic<std::int64_t> done{0};

private:
    CompletionPort m_port;
    std::vector<std::thread> m_threads;
};

// The plain way: a locked queue and a consumer in epoll_wait, woken through an eventfd when the
// queue stops being empty; it drains the whole queue per wake-up.
class EpollConsumer {
public:
    EpollConsumer() : m_epoll(::epoll_create1(EPOLL_CLOEXEC)), m_wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
        epoll_event event{};
        event.events = EPOLLIN;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &event);
        m_thread = std::thread([this] { _Run(); });
    }
    ~EpollConsumer()
    {
        Post(nullptr);
        m_thread.join();
        ::close(m_wake);
        ::close(m_epoll);
    }
    // Null ends the loop.
    void Post(const void* item)
    {
        bool wake;
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(item);
            wake = !m_wakeSent;
            m_wakeSent = true;
        }
        if (wake) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof(one));
        }
    }

    std::atomic<std::int64_t> done{0};

private:
    void _Run()
    {
        std::vector<const void*> batch;
        for (;;) {
            epoll_event event{};
            if (::epoll_wait(m_epoll, &event, 1, -1) <= 0)
                continue;
            std::uint64_t value;
            [[maybe_unused]] const ssize_t drained = ::read(m_wake, &value, sizeof(value));
            {
                std::lock_guard lock(m_mutex);
                batch.swap(m_queue);
                m_wakeSent = false;
            }
            for (const void* item : batch) {
                if (!item)
                    return;
                done.fetch_add(1, std::memory_order_release);
            }
            batch.clear();
        }
    }

    int m_epoll;
    int m_wake;
    std::mutex m_mutex;
    std::vector<const void*> m_queue;
    bool m_wakeSent = false;
    std::thread m_thread;
};

class AsioConsumers {
public:
    explicit AsioConsumers(int threads) : m_io(threads)
    {
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { m_io.run(); });
    }
    ~AsioConsumers()
    {
        m_guard.reset();
        m_io.stop();
        for (auto& thread : m_threads)
            thread.join();
    }
    void Post()
    {
        asio::post(m_io, [this] { done.fetch_add(1, std::memory_order_release); });
    }

    std::atomic<std::int64_t> done{0};

private:
    asio::io_context m_io;
    asio::executor_work_guard<asio::io_context::executor_type> m_guard{m_io.get_executor()};
    std::vector<std::thread> m_threads;
};

// ---- Throughput: batches of 10k posted from this thread ----

void ThroughputPort(benchmark::State& state)
{
    PortConsumers consumers(static_cast<int>(state.range(0)));
    std::vector<Overlapped> records(kBatch);
    std::int64_t target = 0;
    for (auto _ : state) {
        for (Overlapped& record : records)
            consumers.Post(record);
        target += kBatch;
        WaitFor(consumers.done, target);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void ThroughputEpoll(benchmark::State& state)
{
    EpollConsumer consumer;
    std::int64_t target = 0;
    static const int item = 0;
    for (auto _ : state) {
        for (std::int64_t i = 0; i < kBatch; ++i)
            consumer.Post(&item);
        target += kBatch;
        WaitFor(consumer.done, target);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void ThroughputAsio(benchmark::State& state)
{
    AsioConsumers consumers(static_cast<int>(state.range(0)));
    std::int64_t target = 0;
    for (auto _ : state) {
        for (std::int64_t i = 0; i < kBatch; ++i)
            consumers.Post();
        target += kBatch;
        WaitFor(consumers.done, target);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// ---- Latency: one completion at a time, from posting it to seeing it taken ----

void LatencyPort(benchmark::State& state)
{
    PortConsumers consumers(1);
    Overlapped record;
    std::int64_t target = 0;
    for (auto _ : state) {
        consumers.Post(record);
        WaitFor(consumers.done, ++target);
    }
}

void LatencyEpoll(benchmark::State& state)
{
    EpollConsumer consumer;
    static const int item = 0;
    std::int64_t target = 0;
    for (auto _ : state) {
        consumer.Post(&item);
        WaitFor(consumer.done, ++target);
    }
}

void LatencyAsio(benchmark::State& state)
{
    AsioConsumers consumers(1);
    std::int64_t target = 0;
    for (auto _ : state) {
        consumers.Post();
        WaitFor(consumers.done, ++target);
    }
}

// ---- The proactor's worker loop, and the same loop pausing 1 ms after every turn ----

class NullManager : public ILinkEventHandlerManager {
public:
    LinkEventHandlerPtr CreateLinkEventHandler(ServiceInfo*, INetworkSession*) override { return {}; }
    bool OnTimer(IEventHandler*) override { return true; }
    void OnSignal(IEventHandler*, std::int32_t) override {}
    void OnLogicUpdate(const Tamsel::String&) override {}
    void OnConnectFailed(ServiceInfo*) override {}
    void OnExit() override {}
};

class CountedResult : public Asynch_Result {
public:
    explicit CountedResult(std::atomic<std::int64_t>& done)
        : Asynch_Result(AsynchHandlerPtr(), Tamsel::PacketPtr(), 0), m_done(done)
    {
    }
    void complete(std::uint32_t, int, std::uintptr_t, EIoError) override
    {
        m_done.fetch_add(1, std::memory_order_release);
    }

private:
    std::atomic<std::int64_t>& m_done;
};

constexpr std::int64_t kWorkerBatch = 200;

void RunWorkerLoop(benchmark::State& state, bool pauseEachTurn)
{
    NullManager manager;
    // The paused loop runs outside the proactor, on a thread of its own, as the workers did.
    Proactor proactor(pauseEachTurn ? 0 : 1, &manager, 0);
    proactor.Initialize();
    proactor.Start();
    std::atomic<bool> stop{false};
    std::thread paused;
    if (pauseEachTurn)
        paused = std::thread([&] {
            while (!stop.load(std::memory_order_acquire)) {
                proactor.run_events_loop(Proactor::kWorkerTurnMilliseconds);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    std::atomic<std::int64_t> done{0};
    std::int64_t target = 0;
    for (auto _ : state) {
        for (std::int64_t i = 0; i < kWorkerBatch; ++i)
            proactor.post_completion(new CountedResult(done));
        target += kWorkerBatch;
        WaitFor(done, target);
    }
    state.SetItemsProcessed(state.iterations() * kWorkerBatch);
    stop = true;
    if (paused.joinable())
        paused.join();
    proactor.SendStop();
    proactor.Wait();
}

void WorkerLoopOurs(benchmark::State& state)
{
    RunWorkerLoop(state, false);
}

void WorkerLoopPaused(benchmark::State& state)
{
    RunWorkerLoop(state, true);
}

} // namespace

BENCHMARK(ThroughputPort)->Name("PostedCompletions10k/vs-epoll[ours]")->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ThroughputEpoll)->Name("PostedCompletions10k/vs-epoll[peer]")->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ThroughputPort)->Name("PostedCompletions10k/vs-asio[ours]")->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ThroughputAsio)->Name("PostedCompletions10k/vs-asio[peer]")->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LatencyPort)->Name("PostedCompletionLatency/vs-epoll[ours]")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(LatencyEpoll)->Name("PostedCompletionLatency/vs-epoll[peer]")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(LatencyPort)->Name("PostedCompletionLatency/vs-asio[ours]")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(LatencyAsio)->Name("PostedCompletionLatency/vs-asio[peer]")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(WorkerLoopOurs)->Name("ProactorWorker200/vs-1ms-pause[ours]")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WorkerLoopPaused)->Name("ProactorWorker200/vs-1ms-pause[peer]")->UseRealTime()->Unit(benchmark::kMillisecond);
