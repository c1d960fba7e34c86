#include "tests/assistant/robot/RobotTestSupport.h"

#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The robot on its own thread, in real time.
class RobotThreadTest : public ::testing::Test {
protected:
    ~RobotThreadTest() override
    {
        robot.reset();
        sg_Shared.SetInjector(nullptr);
    }

    void CreateRobot(std::function<void(Robot&)> step)
    {
        SRobotSetup setup;
        setup.hookName = UniqueHookName("RobotThreadTest").c_str();
        setup.createState = [this, step](EGameState id) -> IState* {
            auto* state = new RecordingState(id, journal);
            state->onStep = step;
            return state;
        };
        setup.makeHookTransport = [this] {
            auto fake = std::make_unique<FakeHookEmulator>();
            hook = fake.get();
            return fake;
        };
        journal.recordSteps = false;
        robot = std::make_unique<Robot>(std::move(setup));
        ASSERT_TRUE(robot->Create());
        sg_Shared.SetInjector(hook);
    }

    // A robot whose first step, in eUnknown after the start, runs `step` on the robot's thread.
    void CreateRobotWithFirstStep(std::function<void(Robot&)> step)
    {
        auto first = std::make_shared<std::atomic<bool>>(true);
        CreateRobot([first, step = std::move(step)](Robot& r) {
            if (r.currentState == eUnknown && first->exchange(false))
                step(r);
        });
    }

    // The bound only guards against a hang.
    static bool Finishes(std::future<void>& done) { return done.wait_for(60s) == std::future_status::ready; }

    Tamsel::ScopedLogCapture log;
    TestApplication app;
    Journal journal;
    FakeHookEmulator* hook = nullptr;
    std::unique_ptr<Robot> robot;
};

TEST_F(RobotThreadTest, AStopFromTheMainThreadEndsARunningWait)
{
    std::promise<void> waiting;
    std::promise<void> returned;
    CreateRobotWithFirstStep([&](Robot& r) {
        waiting.set_value();
        r.Wait(3'600'000);
        returned.set_value();
    });
    std::future<void> waitStarted = waiting.get_future();
    std::future<void> waitReturned = returned.get_future();
    robot->StartThinking();
    ASSERT_TRUE(Finishes(waitStarted));
    robot->StopThinking();
    EXPECT_TRUE(Finishes(waitReturned));
}

// The main window takes the application mutex on every settings change; a paused robot must never
// hold it, or the window would hang until the robot is resumed.
TEST_F(RobotThreadTest, PausingNeverLeavesTheApplicationMutexTaken)
{
    std::atomic<int> steps{0};
    CreateRobot([&](Robot& r) {
        ++steps;
        r.Wait(300); // the screenshot timer copies the settings under the application mutex
    });
    robot->StartThinking();
    for (int round = 0; round < 30; ++round) {
        robot->TogglePauseUnPause();
        ASSERT_TRUE(robot->paused);
        std::future<void> locked = std::async(std::launch::async, [&] {
            Tamsel::ScopedLock lock(app.settingsMutex);
            app.settings.matchCombat = round % 2 == 0;
        });
        ASSERT_TRUE(Finishes(locked)) << "the application mutex stayed taken while paused";
        robot->TogglePauseUnPause();
        ASSERT_FALSE(robot->paused);
    }
    const int before = steps;
    ASSERT_TRUE(Eventually([&] { return steps > before; })) << "the robot did not resume";
}

// Work halts at the pause point: a wait that starts while paused can not end before the resume.
// The wait runs on the robot's thread, inside a state's step, as the program's waits do.
TEST_F(RobotThreadTest, APausedRobotHaltsUntilResumed)
{
    std::promise<void> stepReached;
    std::promise<void> pausedByPlayer;
    std::promise<void> returned;
    std::future<void> paused = pausedByPlayer.get_future();
    CreateRobotWithFirstStep([&](Robot& r) {
        stepReached.set_value();
        paused.wait();
        r.Wait(30);
        returned.set_value();
    });
    std::future<void> reached = stepReached.get_future();
    std::future<void> waitDone = returned.get_future();
    robot->StartThinking();
    ASSERT_TRUE(Finishes(reached));
    robot->TogglePauseUnPause();
    pausedByPlayer.set_value();
    // Ten times the wait's own length: an unpaused wait would have ended by then.
    EXPECT_EQ(waitDone.wait_for(300ms), std::future_status::timeout);
    robot->TogglePauseUnPause();
    EXPECT_TRUE(Finishes(waitDone));
    EXPECT_TRUE(log.Contains("Robot Paused"));
    EXPECT_TRUE(log.Contains("Robot UnPaused"));
}

TEST_F(RobotThreadTest, StartingOrStoppingEndsAPauseAndTellsTheWindow)
{
    CreateRobot(nullptr);
    RecordingWindow window;
    robot->present.Set(&window);
    robot->TogglePauseUnPause();
    robot->StartThinking();
    EXPECT_FALSE(robot->paused);
    robot->TogglePauseUnPause();
    robot->StopThinking();
    robot->present.Set(nullptr);
    window.Drain();
    EXPECT_EQ(window.notices,
              (std::vector<std::string>{"paused", "running", "resumed", "paused", "stopped", "resumed"}));
}

TEST_F(RobotThreadTest, APausedRobotCanBeDestroyed)
{
    CreateRobot(nullptr);
    robot->TogglePauseUnPause();
    std::future<void> destroyed = std::async(std::launch::async, [&] { robot.reset(); });
    EXPECT_TRUE(Finishes(destroyed));
}

// The main window clears its outlet when it is destroyed while the robot keeps posting: no post
// may land on a destroyed window (ASan and TSan watch the windows below).
TEST_F(RobotThreadTest, TheWindowMayGoWhileTheRobotPosts)
{
    std::atomic<int> posted{0};
    CreateRobot([&](Robot& r) {
        r.UpdateStats();
        ++posted;
    });
    for (int round = 0; round < 100; ++round) {
        auto window = std::make_unique<RecordingWindow>();
        robot->present.Set(window.get());
        const int before = posted;
        ASSERT_TRUE(Eventually([&] { return posted > before; }));
        robot->present.Set(nullptr);
        window.reset();
    }
}

} // namespace
