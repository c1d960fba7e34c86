#pragma once

#include "tests/assistant/robot/RobotTestSupport.h"

#include "engine/io/FileManager.h"
#include "platform/hook/HookFrame.h"
#include "platform/window/RecordingWindowSystem.h"
#include "platform/window/WindowApi.h"
#include "tools/datagen/ScreenComposer.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Points the file manager's data folder (the OS file system's root and the data root) at a folder
// for the guard's life.
class ScopedDataFolder {
public:
    explicit ScopedDataFolder(const Tamsel::String& folder)
        : m_root(Files().GetOSFileSystem().GetRootPath()), m_dataRoot(Files().GetDataRoot())
    {
        Files().GetOSFileSystem().SetRootPath(folder);
        Files().SetDataRoot(folder);
    }
    ~ScopedDataFolder()
    {
        Files().GetOSFileSystem().SetRootPath(m_root);
        Files().SetDataRoot(m_dataRoot);
    }
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

private:
    static Tamsel::FileManager& Files() { return Tamsel::FileManager::GetInstance(); }

    Tamsel::String m_root;
    Tamsel::String m_dataRoot;
};

// The emulator manager as the robot sees it: a window of the recording window system, a version
// switch and a record of what was asked.
class FakeEmulator : public IEmulatorManager {
public:
    HWND FindBSMainWindow() override { return window; }
    bool IsRightVersionInstalled() override { return rightVersion; }
    bool IsVersionGreaterThan(std::int32_t major, std::int32_t minor, std::int32_t, std::int32_t) override
    {
        return major == 0 && minor == 9 && newerThan09;
    }
    bool IsGlRenderModeOne() override { return glRenderModeOne; }
    bool RestartBS(bool startGame, std::int32_t timeoutMs, std::stop_token) override
    {
        restarts.push_back({startGame, timeoutMs});
        if (onRestart)
            onRestart();
        return true;
    }
    void CopyKeyMappingFiles() override { ++keyMappingCopies; }
    Tamsel::String GetVersionText() override { return "0.9.1.4053"; }
    bool IsResolutionRight(std::int32_t width, std::int32_t height) const override
    {
        return width == 800 && height == 666;
    }
    bool SetFrameBufferSize(std::int32_t width, std::int32_t height) override
    {
        frameBufferSizes.push_back({width, height});
        return true;
    }

    HWND window = nullptr;
    std::function<void()> onRestart;
    bool rightVersion = true;
    bool newerThan09 = false;
    bool glRenderModeOne = false;
    std::vector<std::pair<bool, std::int32_t>> restarts;
    std::vector<std::pair<std::int32_t, std::int32_t>> frameBufferSizes;
    int keyMappingCopies = 0;
};

// The emulator's window as the robot expects it: its title and a client area of 800 x 666.
inline Platform::WindowInfo EmulatorWindowInfo()
{
    Platform::WindowInfo info;
    info.title = u"BlueStacks App Player";
    info.rect = {100, 50, 900, 750};
    info.clientOffset = {0, 34};
    info.clientWidth = 800;
    info.clientHeight = 666;
    return info;
}

// The robot's digit readers from the generated data folder (its start-up looks below the program's
// folder, which a test does not have).
inline bool InitDigitReaders(Robot& robot)
{
    return robot.digitsCommon.Init(Tamsel::String(QUILLFERN_DATA_DIR) + "digitalRecog/digital_common.yml") &&
           robot.digitsForce.Init(Tamsel::String(QUILLFERN_DATA_DIR) + "digitalRecog/digital_force.yml");
}

// A robot with the generated data folder, the recording window system and a fake emulator whose
// window it finds. Screens are composed with datagen's composer and handed to the robot as its
// current screenshot.
class RobotSensesTest : public RobotTest {
protected:
    void SetUp() override
    {
        emulator.window = windows.AddWindow(EmulatorWindowInfo());
        SRobotSetup setup = MakeSetup();
        setup.emulator = &emulator;
        CreateRobot(std::move(setup));
        ASSERT_TRUE(InitDigitReaders(*robot));
        ASSERT_EQ(robot->FindBSWindow(), emulator.window);
        windows.ClearCalls();
    }

    // The robot goes first, while the window system it uses still stands.
    void TearDown() override { robot.reset(); }

    void Show(const Datagen::Screen& screen) { robot->scene = std::make_shared<GameScene>(screen.Image().clone()); }

    // Puts a frame into the shared block as the hook's emulator side does.
    void WriteFrame(const Datagen::Screen& screen, SHookFrameHeader header = {800, 666, 32, 800 * 666 * 4})
    {
        const cv::Mat pixels = screen.Bgra();
        ASSERT_EQ(robot->sharedMemory.Map(), 0);
        WriteHookFrame(robot->sharedMemory.GetData(), kHookBlockSize, header, pixels.data, pixels.total() * 4);
    }

    // The emulator side of the hook, installed, as the robot's waits reach it: each screenshot request
    // is answered `lagMs` after it came, with what `screen` drew when it came (from the input posted
    // by then), as a loaded machine answers late with the frame of when it was asked. A request on
    // its way keeps the lag and the screen it came with.
    void AnswerScreenshots(std::int64_t lagMs, std::function<Datagen::Screen()> screen)
    {
        m_answerLagMs = lagMs;
        m_emulatorScreen = std::move(screen);
        app.onUpdateNetwork = [this] { _AnswerDueScreenshots(); };
        if (!robot->hooked)
            Hook();
    }

    // The posted messages, as (message, wParam, x, y); with a time, those posted by then.
    std::vector<std::string> Posted(std::uint64_t untilMs = UINT64_MAX) const
    {
        std::vector<std::string> posted;
        for (const auto& call : windows.Calls(Platform::WindowOp::ePost)) {
            if (call.atMilliseconds > untilMs)
                continue;
            const auto& r = call.request;
            posted.push_back(std::to_string(r.message) + " " + std::to_string(r.wParam) + " " +
                             std::to_string(Platform::PointXOfLParam(r.lParam)) + "," +
                             std::to_string(Platform::PointYOfLParam(r.lParam)));
        }
        return posted;
    }

    ScopedDataFolder dataFolder{QUILLFERN_DATA_DIR};
    Platform::RecordingWindowSystem windows;
    Platform::ScopedWindowSystem useWindows{windows};
    FakeEmulator emulator;

private:
    void _AnswerDueScreenshots()
    {
        const auto now = static_cast<std::int64_t>(Tamsel::MonotonicMilliseconds());
        for (; m_requestsSeen < hook->screenshotRequests; ++m_requestsSeen)
            m_answersDue.push_back({now + m_answerLagMs, m_emulatorScreen()});
        for (; !m_answersDue.empty() && m_answersDue.front().atMs <= now; m_answersDue.pop_front()) {
            WriteFrame(m_answersDue.front().screen);
            hook->AnswerScreenshot(true);
        }
    }

    struct SAnswerDue {
        std::int64_t atMs;
        Datagen::Screen screen;
    };
    std::int64_t m_answerLagMs = 0;
    std::function<Datagen::Screen()> m_emulatorScreen;
    std::int32_t m_requestsSeen = 0;
    std::deque<SAnswerDue> m_answersDue;
};
