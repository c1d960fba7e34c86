#include "tests/assistant/robot/RobotSensesSupport.h"

#include "engine/system/Semaphore.h"
#include "platform/hook/HookFrame.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <optional>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using Datagen::Backdrop;
using Datagen::Screen;

// The click that answers a dialog of the abnormal screens: below the middle of its text.
const cv::Point kDialogClick(400, 288 + 35);

class RobotIntakeTest : public RobotSensesTest {
protected:
    // A frame asked for a moment after what came before.
    void Deliver(const Screen& screen, SHookFrameHeader header = {800, 666, 32, 800 * 666 * 4})
    {
        clock.Advance(std::chrono::milliseconds(10));
        DeliverAskedAt(screen, Tamsel::MonotonicMilliseconds(), header);
    }
    void DeliverAskedAt(const Screen& screen, std::uint64_t askedAtMs,
                        SHookFrameHeader header = {800, 666, 32, 800 * 666 * 4})
    {
        WriteFrame(screen, header);
        robot->OnScreenshotOK(true, nullptr, 0, askedAtMs, static_cast<std::int64_t>(askedAtMs));
    }
    std::size_t Clicks() const { return windows.Calls(Platform::WindowOp::ePost).size() / 2; }
};

TEST_F(RobotIntakeTest, AWholeFrameBecomesTheSceneAndAnyOtherIsRefusedWithTheOldSceneKept)
{
    Deliver(Screen(Backdrop::eVillage).Draw("abnormal_score"));
    ASSERT_TRUE(robot->scene);
    const std::shared_ptr<GameScene> first = robot->scene;
    EXPECT_EQ(first->GetSize(), (SSize{800, 666}));
    EXPECT_EQ(Clicks(), 1u) << "the rating dialog was answered";

    struct Case {
        const char* name;
        SHookFrameHeader header;
    };
    const Case refused[] = {
        {"one row short", {800, 665, 32, 800 * 665 * 4}},
        {"wider", {801, 666, 32, 801 * 666 * 4}},
        {"8 bits a pixel", {800, 666, 8, 800 * 666}},
        {"more bytes than the block", {800, 666, 32, 800 * 666 * 4 + 4}},
        {"fewer bytes than the frame", {800, 666, 32, 800 * 666 * 4 - 1}},
        {"negative size", {800, 666, 32, -1}},
        {"negative sides", {-800, -666, 32, 800 * 666 * 4}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        log.Clear();
        windows.ClearCalls();
        Deliver(Screen(Backdrop::eVillage), c.header);
        EXPECT_EQ(robot->scene, first);
        EXPECT_TRUE(log.Contains("Bad ShareMemory data or wrong capture size!"));
        EXPECT_EQ(Clicks(), 0u) << "the old frame came before the click that answered its dialog";
    }

    Deliver(Screen(Backdrop::eDesktop), {800, 666, 24, 800 * 666 * 3});
    EXPECT_NE(robot->scene, first) << "24 bits a pixel are a whole frame too";
}

// An emulator that keeps sending frames of another size leaves the robot on its old frame: the
// refusals count as failed screenshots, the sixth in a row restarts the emulator, and a whole frame
// between them starts the count afresh.
TEST_F(RobotIntakeTest, FramesOfAnotherSizeInARowRestartTheEmulatorLikeFailedScreenshots)
{
    robot->hooked = true;
    robot->thinking = true;
    const SHookFrameHeader wrongSize{640, 480, 32, 640 * 480 * 4};
    for (int frame = 0; frame < 5; ++frame)
        Deliver(Screen(Backdrop::eVillage), wrongSize);
    Deliver(Screen(Backdrop::eVillage));
    EXPECT_EQ(robot->screenshotFailures, 0);

    for (int frame = 0; frame < 5; ++frame)
        Deliver(Screen(Backdrop::eVillage), wrongSize);
    EXPECT_FALSE(log.Contains("Restart BlueStacks"));
    Deliver(Screen(Backdrop::eVillage), wrongSize);
    EXPECT_TRUE(log.Contains("Screenshot failed 6 times in a row! Restart BlueStacks...", "Logic"));
    robot->thinking = false;
}

// Frames are drawn into two scenes in turn while nobody else holds them, and each is numbered; a
// frame that a state still holds is never drawn over.
TEST_F(RobotIntakeTest, FramesTakeTurnsInTwoScenesButAFrameStillHeldIsNeverDrawnOver)
{
    Deliver(Screen(Backdrop::eVillage));
    const std::weak_ptr<GameScene> first = robot->scene;
    const std::uint64_t firstNumber = robot->frameStamp.sequence;
    Deliver(Screen(Backdrop::eDesktop));
    Deliver(Screen(Backdrop::eVillage));
    EXPECT_EQ(first.lock(), robot->scene) << "the third frame was drawn into the first one's scene";

    const std::shared_ptr<GameScene> held = robot->scene;
    const cv::Mat asItCame = held->GetImage().clone();
    Deliver(Screen(Backdrop::eDesktop));
    Deliver(Screen(Backdrop::eDesktop));
    EXPECT_NE(robot->scene, held);
    EXPECT_EQ(cv::norm(held->GetImage(), asItCame, cv::NORM_INF), 0.0) << "the held frame is as it came";
    EXPECT_EQ(robot->frameStamp.sequence, firstNumber + 4);
}

// The emulator side may cut the shared block short at any time: the frame is refused as bad data
// instead of the process ending with SIGBUS, at intake and when the robot goes.
TEST_F(RobotIntakeTest, ABlockCutShortByThePeerIsRefusedWithoutAFault)
{
    Deliver(Screen(Backdrop::eVillage));
    const std::shared_ptr<GameScene> first = robot->scene;
    WriteFrame(Screen(Backdrop::eDesktop));
    robot->sharedMemory.Unmap();
    const int block = ::shm_open(Tamsel::SystemObjectName(robot->sharedMemory.GetName()).c_str(), O_RDWR, 0);
    ASSERT_GE(block, 0);
    for (const off_t length : {off_t{4096}, off_t{12}, off_t{0}}) {
        SCOPED_TRACE(length);
        log.Clear();
        ASSERT_EQ(::ftruncate(block, length), 0);
        robot->OnScreenshotOK(true, nullptr, 0, Tamsel::MonotonicMilliseconds(), Tamsel::UnstarvedMilliseconds());
        EXPECT_EQ(robot->scene, first);
        EXPECT_TRUE(log.Contains("Bad ShareMemory data or wrong capture size!"));
    }
    ::close(block);
    robot.reset();
}

// A bitmap answer brings nothing the robot can read: the frame it had was checked when it came, and
// checking it again would click its dialog a second time.
TEST_F(RobotIntakeTest, ABitmapAnswerTakesNoFrameAndChecksNothing)
{
    Deliver(Screen(Backdrop::eVillage).Draw("abnormal_score"));
    const std::shared_ptr<GameScene> first = robot->scene;
    windows.ClearCalls();
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(std::uintptr_t{0x1234});
    robot->OnScreenshotOK(true, bitmap, 0, Tamsel::MonotonicMilliseconds(), Tamsel::UnstarvedMilliseconds());
    EXPECT_EQ(robot->scene, first);
    EXPECT_TRUE(log.Contains("Bitmap screenshots are not supported!"));
    EXPECT_EQ(Clicks(), 0u);
}

TEST_F(RobotIntakeTest, AFailedDeliveryClearsTheRequestAndChecksNothing)
{
    Deliver(Screen(Backdrop::eVillage).Draw("abnormal_score"));
    windows.ClearCalls();
    robot->screenshotPending = true;
    robot->heartBeatMisses = 3;
    robot->OnScreenshotOK(false, nullptr, 0, 0, 0);
    EXPECT_FALSE(robot->screenshotPending);
    EXPECT_EQ(robot->heartBeatMisses, 0);
    EXPECT_TRUE(log.Contains("Screeshot failed!"));
    EXPECT_EQ(Clicks(), 0u);
}

// The current state is shown each new frame as it comes, whichever step of it waits meanwhile; a
// refused frame is no new one, and a frame that brings a change of state is left to the next state.
// Once a restart of the emulator is asked for, a frame is not even taken: it is the old emulator's.
TEST_F(RobotIntakeTest, TheCurrentStateSeesEachNewFrameButNotARefusedOneNorOneThatChangesTheState)
{
    robot->currentState = eGameMain;
    std::vector<std::uint64_t> seen;
    State(eGameMain).onFrame = [&seen](Robot& r) { seen.push_back(r.frameStamp.sequence); };
    Deliver(Screen(Backdrop::eVillage));
    Deliver(Screen(Backdrop::eDesktop));
    Deliver(Screen(Backdrop::eVillage), {640, 480, 32, 640 * 480 * 4});
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{1, 2}));

    Deliver(Screen(Backdrop::eVillage).Draw("abnormal_disconnected"));
    EXPECT_EQ(robot->pendingState, eGameRestarting);
    EXPECT_EQ(seen.size(), 2u);

    ASSERT_TRUE(robot->RequestChangeState(eBSRestarting));
    const std::shared_ptr<GameScene> last = robot->scene;
    Deliver(Screen(Backdrop::eDesktop));
    EXPECT_EQ(robot->scene, last);
    EXPECT_EQ(robot->frameStamp.sequence, 3u);
}

TEST_F(RobotIntakeTest, EachAbnormalScreenIsHandledAsTheCurrentStateCalls)
{
    struct Case {
        const char* key;
        EGameState current;
        const char* message;     // null: nothing logged
        bool click;
        std::optional<EGameState> requested;
        bool anotherDevice;      // as it is afterwards (it starts true)
        int counted;
        bool interrupted;
    };
    const Case cases[] = {
        {"abnormal_needrest", eGameMain, "Need rest, try later", false, eTryStartLater, false, 0, false},
        {"abnormal_needrest", eTryStartLater, nullptr, false, std::nullopt, true, 0, false},
        {"abnormal_anotherdevice", eGameMatching, "Another device, try later", false, eTryStartLater, true, 0, true},
        {"abnormal_maintenance", eGameMain, "Maintenance, try later", false, eTryStartLater, false, 0, false},
        {"abnormal_disconnected", eGameMain, "Network disconnected, restarting...", true, eGameRestarting, true, 1,
         false},
        {"abnormal_login_failed", eGameMatching, "Login failed, restarting...", true, eGameRestarting, true, 1, true},
        {"abnormal_synchronize", eGameRestarting, nullptr, true, std::nullopt, true, 0, false},
        {"abnormal_score", eGameMain, "Score COC, disable it...", true, std::nullopt, true, 0, false},
        {"abnormal_score", eIdle, "Score COC, disable it...", true, std::nullopt, true, 0, false},
        {"abnormal_coc_stopped", eGameMain, "COC has stooped.", true, eBSReady, true, 1, false},
        {"abnormal_coc_stopped", eBSReady, nullptr, true, std::nullopt, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " in " + EGameStateToString(c.current));
        robot->currentState = c.current;
        robot->pendingState = eStateMax;
        robot->anotherDevice = true;
        robot->matchingInterrupted = false;
        robot->abnormalCount = 0;
        robot->tryLaterPoint = {};
        windows.ClearCalls();
        log.Clear();

        Deliver(Screen(Backdrop::eVillage).Draw(c.key));

        EXPECT_EQ(log.Contains(c.message ? c.message : c.key, "Logic"), c.message != nullptr);
        const std::vector<std::string> click = {"513 1 400,323", "514 0 400,323"};
        EXPECT_EQ(Posted(), c.click ? click : std::vector<std::string>{});
        EXPECT_EQ(robot->pendingState, c.requested.value_or(eStateMax));
        EXPECT_EQ(robot->anotherDevice, c.anotherDevice);
        EXPECT_EQ(robot->abnormalCount, c.counted);
        EXPECT_EQ(robot->matchingInterrupted, c.interrupted);
        if (c.requested == eTryStartLater) {
            EXPECT_EQ(robot->tryLaterPoint, kDialogClick);
        }
    }
}

// A busy emulator answers screenshots late: frames asked for before the robot clicked a dialog away
// still come in after the click and show it. They are not acted on, so the dialog is clicked and
// its event counted once; a frame asked for after the click that still shows it is answered anew.
TEST_F(RobotIntakeTest, ADialogOnFramesAskedForBeforeTheClickIsClickedAndCountedOnce)
{
    struct Case {
        const char* key;
        int counted;
    };
    const Case cases[] = {{"abnormal_disconnected", 1}, {"abnormal_coc_stopped", 1}, {"abnormal_score", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        robot->currentState = eGameMain;
        robot->pendingState = eStateMax;
        robot->abnormalCount = 0;
        windows.ClearCalls();
        const Screen dialog = Screen(Backdrop::eVillage).Draw(c.key);
        const std::uint64_t firstAsked = Tamsel::MonotonicMilliseconds();
        clock.Advance(std::chrono::milliseconds(5));
        const std::uint64_t secondAsked = Tamsel::MonotonicMilliseconds();
        clock.Advance(std::chrono::milliseconds(5));

        DeliverAskedAt(dialog, firstAsked);
        DeliverAskedAt(dialog, secondAsked);
        EXPECT_EQ(Clicks(), 1u);
        EXPECT_EQ(robot->abnormalCount, c.counted);

        Deliver(dialog);
        EXPECT_EQ(Clicks(), 2u);
    }
}

TEST_F(RobotIntakeTest, ADisconnectInsideTheClickOfANoticeLeavesTheNoticeOnSafeGround)
{
    Hook();
    robot->currentState = eGameMain;
    robot->thinking = true;
    ASSERT_TRUE(robot->TakeScreenshot());
    WriteFrame(Screen(Backdrop::eVillage).Draw("abnormal_disconnected"));
    hook->AnswerScreenshot(true);
    hook->Disconnect();

    // The frame's notice clicks; the click's wait delivers the disconnect, which drops the frame.
    robot->Wait(30);

    EXPECT_FALSE(robot->hooked);
    EXPECT_FALSE(robot->scene);
    EXPECT_EQ(Posted().size(), 2u);
    EXPECT_EQ(robot->pendingState, eBSRestarting) << "the emulator restart outranks the game restart";
    EXPECT_EQ(robot->abnormalCount, 1);
    EXPECT_TRUE(log.Contains("Already in higher priority state changing!"));
}

TEST_F(RobotIntakeTest, AReconnectHidesTheWindowAgainOnlyWhenThePlayerHadHiddenIt)
{
    struct Case {
        std::int32_t visibility;
        bool newer;
        bool visibleAfter;
        Platform::RECT rectAfter;
    };
    const Platform::RECT home{100, 50, 900, 750};
    const Case cases[] = {
        {0, false, true, home},
        {1, false, true, home},
        {2, false, false, home},
        {2, true, true, {-795, -670, 5, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visibility * 10 + c.newer);
        Platform::ShowWindow(emulator.window, Platform::SW_SHOWNORMAL);
        Platform::MoveWindow(emulator.window, 100, 50, 800, 700, false);
        robot->bsVisibility = c.visibility;
        emulator.newerThan09 = c.newer;
        robot->OnClientConnected();
        const Platform::WindowInfo info = *windows.GetInfo(emulator.window);
        EXPECT_EQ(info.IsVisible(), c.visibleAfter);
        EXPECT_EQ(info.rect, c.rectAfter);
    }
}

} // namespace
