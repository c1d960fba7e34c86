// What the robot's thread costs while a state waits with nothing to do: the 30 ms wait slices with
// their network update, hook update and screenshot timer. "[ours]" is the robot thread's CPU time
// per second of wall time, "[peer]" that of a thread that only sleeps in 30 ms slices; both report
// CPU seconds as manual time, so the printed ratio compares the two and the time itself is the
// share of a core (goal: under 0.01).
#include "assistant/robot/Robot.h"
#include "assistant/settings/ApplicationServices.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <future>
#include <pthread.h>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr auto kWindow = 1s;

double CpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

clockid_t CurrentThreadCpuClock()
{
    clockid_t clock{};
    pthread_getcpuclockid(pthread_self(), &clock);
    return clock;
}

// Reports the CPU time the thread of `clock` spends in each window of wall time.
void MeasureWindows(benchmark::State& state, clockid_t clock)
{
    for (auto _ : state) {
        const double before = CpuSeconds(clock);
        std::this_thread::sleep_for(kWindow);
        state.SetIterationTime(CpuSeconds(clock) - before);
    }
}

// A state that tells which thread runs it and then waits for an hour.
class WaitingState : public IState {
public:
    explicit WaitingState(std::promise<clockid_t>& thread) : m_thread(thread) {}
    EGameState GetStateId() const override { return eUnknown; }
    void OnEnter(Robot&) override {}
    void OnLeave(Robot&) override {}
    void DoState(std::int32_t, Robot& robot) override
    {
        if (m_told)
            return;
        m_told = true;
        m_thread.set_value(CurrentThreadCpuClock());
        robot.Wait(3'600'000);
    }

private:
    std::promise<clockid_t>& m_thread;
    bool m_told = false;
};

void RobotWaiting(benchmark::State& state)
{
    ApplicationServices app;
    std::promise<clockid_t> thread;
    SRobotSetup setup;
    setup.hookName = ("RobotIdleBench" + std::to_string(::getpid())).c_str();
    setup.createState = [&thread](EGameState id) -> IState* {
        return id == eUnknown ? new WaitingState(thread) : nullptr;
    };
    Robot robot(std::move(setup));
    if (!robot.Create()) {
        state.SkipWithError("the robot could not be created");
        return;
    }
    robot.StartThinking();
    MeasureWindows(state, thread.get_future().get());
    robot.StopThinking();
}
BENCHMARK(RobotWaiting)->Name("IdleWait[ours]")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void SleepingThread(benchmark::State& state)
{
    std::atomic<bool> stop{false};
    std::promise<clockid_t> clock;
    std::thread sleeper([&] {
        clock.set_value(CurrentThreadCpuClock());
        while (!stop)
            std::this_thread::sleep_for(30ms);
    });
    MeasureWindows(state, clock.get_future().get());
    stop = true;
    sleeper.join();
}
BENCHMARK(SleepingThread)->Name("IdleWait[peer]")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
