#include "tests/assistant/states/StateTestSupport.h"

#include <map>

namespace {

using namespace std::chrono_literals;
using Platform::WindowOp;

// The test's engine clock, which also plays the emulators' moves at their times: each one is played
// as soon as a sleep of the robot, or of a pass, has gone past it.
class MovesClock final : public Tamsel::IClock {
public:
    explicit MovesClock(Tamsel::IClock& clock) : m_clock(clock) {}

    void At(Duration time, std::function<void()> move) { m_moves.emplace(time, std::move(move)); }
    void Clear() { m_moves.clear(); }

    Duration Monotonic() const override { return m_clock.Monotonic(); }
    WallTime Wall() const override { return m_clock.Wall(); }
    void Sleep(Duration span) override
    {
        m_clock.Sleep(span);
        while (!m_moves.empty() && m_moves.begin()->first <= Monotonic()) {
            const std::function<void()> move = std::move(m_moves.begin()->second);
            m_moves.erase(m_moves.begin());
            move();
        }
    }
    Duration ToRealDuration(Duration span) const override { return m_clock.ToRealDuration(span); }
    Duration ProcessorWait() const override { return m_clock.ProcessorWait(); }

private:
    Tamsel::IClock& m_clock;
    std::multimap<Duration, std::function<void()>> m_moves;
};

// The robot restarts the emulator it plays on, with the real restart and the real unknown screen's
// state, and hooks the new one; the other states only record.
class EmulatorRestartTest : public StateTest {
protected:
    static constexpr std::uint32_t kNewEmulatorProcessId = 4343;

    EmulatorRestartTest() { real = {eBSRestarting, eUnknown}; }

    void Start()
    {
        StateTest::Start(ScenarioFile());
        Settings().sys.delayTimeHook = 30;
        CopySettings();
        Enter(eGameMain);
    }

    // The emulator's process stops (or the machine keeps it from a processor): its window answers
    // no call and its hook no request, until the time.
    void Hang(bool hung)
    {
        for (WindowOp op : {WindowOp::eDescribe, WindowOp::ePost, WindowOp::eShow, WindowOp::eSetStyle,
                            WindowOp::eMove, WindowOp::eInvalidate, WindowOp::eUpdate, WindowOp::eSetForeground,
                            WindowOp::eBringToTop})
            windows.LeaveUnanswered(op, hung);
    }

    // The emulator started anew opens its window, as its own process.
    HWND OpenNewEmulatorWindow()
    {
        Platform::WindowInfo info = EmulatorWindowInfo();
        info.threadId = kEmulatorThreadId;
        info.processId = kNewEmulatorProcessId;
        emulator.window = windows.AddWindow(info);
        return emulator.window;
    }

    // In the game's time from now.
    void At(std::chrono::milliseconds fromNow, std::function<void()> move)
    {
        moves.At(clock.Monotonic() + fromNow, std::move(move));
    }

    MovesClock moves{gameClock};
    Tamsel::ScopedClock useMoves{moves};
};

// The emulator hangs: the robot restarts it once its screenshots went unanswered six times in a row,
// but the quit reaches it only when it runs again, and the emulator started anew opens its window
// ten or twenty seconds after that. The window told to quit is not the new one, however long it
// stays, and a window found that goes while it is given its time before the hook is no window to
// hook: one restart, and the new emulator is hooked.
TEST_F(EmulatorRestartTest, AnEmulatorThatQuitsOnlyWhenItRunsAgainCostsOneRestartAndTheNewOneIsHooked)
{
    struct Case {
        const char* name;
        // The robot knew the window when it asked for the restart.
        bool windowKnown;
        // After the restart: when the old emulator runs again and quits, and when the new one's
        // window opens. A window found is given 30 s before it is hooked.
        std::chrono::seconds quits;
        std::chrono::seconds newWindow;
        const char* logged;
    };
    const Case cases[] = {
        {"the window told to quit", true, 45s, 55s,
         "The BlueStacks window told to quit is still there, waiting for it to go."},
        {"a window unknown before", false, 20s, 40s, "BlueStacks has gone before it was hooked, looking for it again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        if (!c.windowKnown)
            robot->bsWindow = nullptr;
        Hang(true);
        game->frameLagMs = 3600000;
        emulator.onRestart = [this, c, old = emulator.window] {
            At(c.quits, [this, old] {
                Hang(false);
                windows.RemoveWindow(old);
                emulator.window = nullptr;
                game->Quit();
            });
            At(c.newWindow, [this] {
                game->Relaunch(OpenNewEmulatorWindow(), "village");
                game->frameLagMs = 0;
            });
        };

        ASSERT_TRUE(PassUntil([&] { return robot->currentState == eBSRestarting; }, 2min));
        EXPECT_TRUE(Logged("Screenshot failed 6 times in a row! Restart BlueStacks..."));
        EXPECT_TRUE(PassUntil([&] { return robot->currentState == eGameMain; }, 5min))
            << EGameStateToString(robot->currentState);
        EXPECT_EQ(emulator.restarts.size(), 1u);
        EXPECT_TRUE(robot->hooked);
        EXPECT_EQ(game->lastInstall.processId, kNewEmulatorProcessId);
        EXPECT_TRUE(Logged(c.logged)) << c.logged;
        Hang(false);
        moves.Clear();
        emulator.restarts.clear();
        StartOver();
    }
}

// The emulator answers its screenshots more than a minute late: the robot restarts it after six went
// unanswered. The old emulator's link stays up and its late answers, frames of the village, fall due
// after the restart was decided, while the new emulator shows its desktop. The robot lets go of the
// old link, hooks the new emulator and judges its desktop.
TEST_F(EmulatorRestartTest, ARestartEndsTheOldHookSoThatOnlyTheNewEmulatorsFramesAreJudged)
{
    Start();
    game->frameLagMs = 65000;
    bool hookedAtRestart = true;
    emulator.onRestart = [&] {
        hookedAtRestart = robot->hooked;
        game->Relaunch(OpenNewEmulatorWindow(), "desktop");
        game->frameLagMs = 0;
    };

    ASSERT_TRUE(PassUntil([&] { return robot->currentState == eBSRestarting; }, 2min));
    EXPECT_FALSE(hookedAtRestart) << "the old emulator's hook ended with the restart";
    ASSERT_TRUE(PassUntil([&] { return robot->currentState == eUnknown; }, 2min));
    EXPECT_EQ(PassUntilLeaving(1min), eBSReady) << "the new emulator's desktop is judged";
    EXPECT_EQ(emulator.restarts.size(), 1u);
    EXPECT_EQ(game->installs, 2);
    EXPECT_EQ(game->lastInstall.processId, kNewEmulatorProcessId);
}

} // namespace
