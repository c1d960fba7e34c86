#include "engine/core/Clock.h"
#include "network/posix/Reactor_Select.h"
#include "network/reactor/Reactor.h"
#include "network/reactor/ReactorThreadUnit.h"

#include "Samples.h"

#include <asio.hpp>
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

// The reactor against standalone Asio doing the same work in the same run: arming and firing
// timers, handing work to another thread, and one pass over a loop that watches 62 idle sockets.
namespace {

using namespace Network;

// ---- Timers: arm n one-shot timers that are already due, then run until all have fired. ----

class OneShotTimer : public IEventHandler {
public:
    explicit OneShotTimer(std::int64_t* fired) : IEventHandler(eTimerHandler), m_fired(fired) {}
    void HandleTimer() override
    {
        ++*m_fired;
        _reactor->UnregisterEvents(this, EV_TIMEOUT);
    }
    void HandleExit() override {}
    void HandleClose() override {}
    void HandleSignal() override {}
    void HandleRead(std::int32_t) override {}
    void HandleWrite(std::int32_t) override {}

private:
    std::int64_t* m_fired;
};

void TimersOurs(benchmark::State& state)
{
    const auto count = state.range(0);
    // The virtual clock moves time past the deadlines without a real wait in either measurement.
    Tamsel::ManualClock clock(Tamsel::IClock::WallTime(std::chrono::seconds(1'700'000'000)));
    Tamsel::ScopedClock guard(clock);
    Reactor reactor;
    reactor.Initialize(new CReactor_Select());
    std::int64_t fired = 0;
    std::vector<std::unique_ptr<OneShotTimer>> timers;
    for (std::int64_t i = 0; i < count; ++i) {
        timers.push_back(std::make_unique<OneShotTimer>(&fired));
        reactor.RegisterHandler(timers.back().get());
    }
    const timeval zero{0, 0};
    for (auto _ : state) {
        fired = 0;
        for (auto& timer : timers)
            reactor.RegisterEventTimer(&zero, timer.get());
        clock.Advance(std::chrono::milliseconds(1));
        while (fired < count)
            reactor.RunEventsLoop(30);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void TimersPeer(benchmark::State& state)
{
    const auto count = state.range(0);
    asio::io_context io(1);
    std::vector<std::unique_ptr<asio::steady_timer>> timers;
    for (std::int64_t i = 0; i < count; ++i)
        timers.push_back(std::make_unique<asio::steady_timer>(io));
    std::int64_t fired = 0;
    for (auto _ : state) {
        fired = 0;
        const auto due = asio::steady_timer::clock_type::now() - std::chrono::milliseconds(1);
        for (auto& timer : timers) {
            timer->expires_at(due);
            timer->async_wait([&fired](const asio::error_code&) { ++fired; });
        }
        io.restart();
        io.run();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// ---- Cross-thread work: tasks posted from this thread, run on the loop's own thread. ----

class CountingTask : public Reactor_DelayTaskBase {
public:
    explicit CountingTask(std::atomic<std::int64_t>* done) : m_done(done) {}
    std::int32_t HandleDelayTask() override
    {
        m_done->fetch_add(1, std::memory_order_release);
        return 0;
    }
    void HandleExit() override {}

private:
    std::atomic<std::int64_t>* m_done;
};

struct RunningUnit {
    RunningUnit()
    {
        unit.Initialize();
        unit.Start();
    }
    ~RunningUnit()
    {
        unit.Stop();
        unit.Wait();
    }
    Reactor_Thread_Unit unit{"bench"};
};

struct RunningIo {
    RunningIo() : thread([this] { io.run(); }) {}
    ~RunningIo()
    {
        guard.reset();
        io.stop();
        thread.join();
    }
    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
    std::thread thread;
};

void WaitFor(const std::atomic<std::int64_t>& done, std::int64_t target)
{
    while (done.load(std::memory_order_acquire) < target)
        std::this_thread::yield();
}

constexpr std::int64_t kBatch = 10000;

void ThroughputOurs(benchmark::State& state)
{
    RunningUnit running;
    std::atomic<std::int64_t> done{0};
    std::int64_t target = 1;
    running.unit.Add_DelayTask(new CountingTask(&done));
    WaitFor(done, target);
    for (auto _ : state) {
        for (std::int64_t i = 0; i < kBatch; ++i)
            running.unit.Add_DelayTask(new CountingTask(&done));
        target += kBatch;
        WaitFor(done, target);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void ThroughputPeer(benchmark::State& state)
{
    RunningIo running;
    std::atomic<std::int64_t> done{0};
    std::int64_t target = 1;
    asio::post(running.io, [&done] { done.fetch_add(1, std::memory_order_release); });
    WaitFor(done, target);
    for (auto _ : state) {
        for (std::int64_t i = 0; i < kBatch; ++i)
            asio::post(running.io, [&done] { done.fetch_add(1, std::memory_order_release); });
        target += kBatch;
        WaitFor(done, target);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// One task at a time: the time from posting it to seeing it done, compared by its median. The
// first task of each side, which wakes a fresh loop, runs before the clock starts.
void LatencyOurs(benchmark::State& state)
{
    RunningUnit running;
    std::atomic<std::int64_t> done{0};
    std::int64_t target = 1;
    running.unit.Add_DelayTask(new CountingTask(&done));
    WaitFor(done, target);
    QuillfernBench::TimeEachCall(state, [&] {
        running.unit.Add_DelayTask(new CountingTask(&done));
        WaitFor(done, ++target);
    });
}

void LatencyPeer(benchmark::State& state)
{
    RunningIo running;
    std::atomic<std::int64_t> done{0};
    std::int64_t target = 1;
    asio::post(running.io, [&done] { done.fetch_add(1, std::memory_order_release); });
    WaitFor(done, target);
    QuillfernBench::TimeEachCall(state, [&] {
        asio::post(running.io, [&done] { done.fetch_add(1, std::memory_order_release); });
        WaitFor(done, ++target);
    });
}

// ---- One pass over 62 idle sockets plus one that is always readable. ----

constexpr int kIdleSockets = 62;

struct SocketPairs {
    explicit SocketPairs(int count)
    {
        for (int i = 0; i < count; ++i) {
            int fds[2];
            ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds);
            pairs.push_back({fds[0], fds[1]});
        }
    }
    ~SocketPairs()
    {
        for (auto [a, b] : pairs) {
            ::close(a);
            ::close(b);
        }
    }
    std::vector<std::pair<int, int>> pairs;
};

class ReadyHandler : public IEventHandler {
public:
    explicit ReadyHandler(int socket) : IEventHandler(eIOHandler) { _handle = socket; }
    void HandleRead(std::int32_t) override { ++reads; }
    void HandleExit() override {}
    void HandleClose() override {}
    void HandleSignal() override {}
    void HandleWrite(std::int32_t) override {}
    void HandleTimer() override {}
    std::int64_t reads = 0;
};

void IdlePassOurs(benchmark::State& state)
{
    SocketPairs sockets(kIdleSockets + 1);
    Reactor reactor;
    reactor.Initialize(new CReactor_Select());
    std::vector<std::unique_ptr<ReadyHandler>> handlers;
    for (auto [mine, peer] : sockets.pairs) {
        handlers.push_back(std::make_unique<ReadyHandler>(mine));
        reactor.RegisterHandler(handlers.back().get());
        reactor.RegisterEvents(handlers.back().get(), EV_READ);
    }
    // Only the last socket has data (never consumed), so every pass wakes at once.
    ::write(sockets.pairs.back().second, "x", 1);
    reactor.RunEventsLoop(30);
    for (auto _ : state)
        reactor.RunEventsLoop(30);
    state.counters["reads"] = static_cast<double>(handlers.back()->reads);
    for (auto& handler : handlers)
        reactor.RemoveHandler(handler.get(), false);
}

void IdlePassPeer(benchmark::State& state)
{
    SocketPairs sockets(kIdleSockets + 1);
    asio::io_context io(1);
    std::vector<std::unique_ptr<asio::local::stream_protocol::socket>> watched;
    std::int64_t reads = 0;
    std::function<void()> watchReady;
    for (auto [mine, peer] : sockets.pairs) {
        watched.push_back(std::make_unique<asio::local::stream_protocol::socket>(
            io, asio::local::stream_protocol(), ::dup(mine)));
        if (watched.size() <= static_cast<std::size_t>(kIdleSockets))
            watched.back()->async_wait(asio::socket_base::wait_read, [](const asio::error_code&) {});
    }
    auto& ready = *watched.back();
    watchReady = [&] {
        ready.async_wait(asio::socket_base::wait_read, [&](const asio::error_code& error) {
            if (error)
                return;
            ++reads;
            watchReady();
        });
    };
    ::write(sockets.pairs.back().second, "x", 1);
    watchReady();
    io.run_one();
    for (auto _ : state)
        io.run_one();
    state.counters["reads"] = static_cast<double>(reads);
    for (auto& socket : watched)
        socket->close();
    io.restart();
    io.poll();
}

} // namespace

BENCHMARK(TimersOurs)->Name("TimerArmAndFire[ours]")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(TimersPeer)->Name("TimerArmAndFire[peer]")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ThroughputOurs)->Name("CrossThreadTasks10k[ours]")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ThroughputPeer)->Name("CrossThreadTasks10k[peer]")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LatencyOurs)->Name("CrossThreadTaskLatency[ours]")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(LatencyPeer)->Name("CrossThreadTaskLatency[peer]")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(IdlePassOurs)->Name("PassOver62IdleSockets[ours]");
BENCHMARK(IdlePassPeer)->Name("PassOver62IdleSockets[peer]");
