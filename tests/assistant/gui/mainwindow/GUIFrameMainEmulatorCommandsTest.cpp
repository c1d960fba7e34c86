#include "platform/registry/RegKey.h"
#include "platform/registry/RegistryStore.h"
#include "platform/window/WindowApi.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/mainwindow/RobotCommandsTestSupport.h"
#include "tests/engine/Eventually.h"
#include "tests/engine/ScratchFolder.h"
#include "tests/platform/HungWindowOwner.h"
#include "tests/platform/LateChangeWindow.h"
#include "tests/platform/SocketEmulatorWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using GuiTest::ExpectBox;
using GuiTest::WindowPtr;

namespace {

constexpr const char* kRenderModeKey = "SOFTWARE\\BlueStacks\\Guests\\Android\\Config";

ExpectBox RestartQuestion(int answer)
{
    return ExpectBox("Question", "Need restart BlueStacks, restart it?", wxYES_NO, wxICON_INFORMATION, answer);
}

} // namespace

// Newer emulators without OpenGL rendering are moved out of sight and back; the others are hidden
// and shown by the robot.
TEST(EmulatorCommands, ShowHideVersionMatrix)
{
    struct Case {
        const char* name;
        std::optional<std::string> version;
        bool openGL;
        Platform::RECT start;
        // The window's place after the first and the second press.
        Platform::RECT first, second;
        bool hiddenAfterFirst;
        bool broughtToFront; // by the second press
    };
    const Platform::RECT onScreen{300, 200, 1100, 900};
    const Platform::RECT outOfSight{-795, -670, 5, 30};
    const Case cases[] = {
        {"no emulator", std::nullopt, false, onScreen, onScreen, onScreen, false, false},
        {"0.9.1.0", "0.9.1.0", false, onScreen, onScreen, onScreen, true, false},
        {"0.8.10.3096", "0.8.10.3096", false, onScreen, onScreen, onScreen, true, false},
        {"newer, OpenGL", "0.9.1.4053", true, onScreen, onScreen, onScreen, true, false},
        {"newer", "0.9.1.4053", false, onScreen, outOfSight, onScreen, false, true},
        {"newer, off screen at first", "0.9.1.4053", false, outOfSight, {50, 20, 850, 720}, outOfSight, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatorWindow emulator(c.start);
        MainWindowWorld world(c.version, "3.02", std::make_unique<ApplicationServices>(), true);
        world.emulator->glRenderModeOne = c.openGL;
        const WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
        wxRibbonToolBarEvent press(wxEVT_RIBBONTOOLBAR_CLICKED, ID_RIBBON_SHOW_HIDE_BS);
        window->OnRibbonToolShowHideBS(press);
        EXPECT_EQ(emulator.Info().rect, c.first);
        EXPECT_EQ(emulator.Info().IsVisible(), !c.hiddenAfterFirst);
        emulator.windows.ClearCalls();
        window->OnRibbonToolShowHideBS(press);
        EXPECT_EQ(emulator.Info().rect, c.second);
        EXPECT_TRUE(emulator.Info().IsVisible());
        EXPECT_EQ(!emulator.windows.Calls(Platform::WindowOp::eSetForeground).empty(), c.broughtToFront);
    }
}

// The player presses what a player presses when the emulator hangs: each press returns to the main
// loop far sooner than a window call waits for a busy window, the ribbon is not told of a window
// shown or hidden, and the log says that the emulator's window does not answer.
TEST(EmulatorCommands, APressOnAnEmulatorThatHangsReturnsAtOnceAndSaysSo)
{
    constexpr auto kFarInsideTheWaitForABusyWindow = std::chrono::seconds(8);
    struct Case {
        const char* name;
        const char* version; // the older one is hidden and shown, the newer one moved out of sight
        std::function<void(RobotCommandsProbe&, Robot&)> press;
        const char* said;
    };
    const auto showHide = [](RobotCommandsProbe& window, Robot&) {
        wxRibbonToolBarEvent press(wxEVT_RIBBONTOOLBAR_CLICKED, ID_RIBBON_SHOW_HIDE_BS);
        window.OnRibbonToolShowHideBS(press);
    };
    const auto pick = [](RobotCommandsProbe& window, Robot&) {
        wxCommandEvent press(wxEVT_BUTTON, ID_BUTTON_BOOST_PICK_FIRST);
        window.OnButtonClickPick(press);
    };
    const Case cases[] = {
        {"stop", "0.9.1.4053",
         [](RobotCommandsProbe& window, Robot& robot) {
             robot.thinking = true;
             robot.currentState = eGameMain;
             wxRibbonToolBarEvent press(wxEVT_RIBBONTOOLBAR_CLICKED, ID_RIBBON_START_STOP);
             window.OnRibbonToolStartStop(press);
         },
         "The BlueStacks window does not answer: it is left as it is."},
        {"show/hide", "0.9.1.0", showHide, "The BlueStacks window does not answer: it is neither shown nor hidden."},
        {"show/hide, moved out of sight", "0.9.1.4053", showHide,
         "The BlueStacks window does not answer: it is not moved."},
        {"pick", "0.9.1.4053", pick, "The BlueStacks window does not answer: Pick again once it does."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const SocketEmulatorWindow emulator(folder.Dir() + "quillfern-windows/");
        ASSERT_TRUE(emulator.window);
        Platform::HostedWindow& emulatorWindow = *emulator.window;
        MainWindowWorld world(c.version, "3.02", std::make_unique<ApplicationServices>(), true);
        world.robot.bsWindow = emulatorWindow.GetHandle();
        const WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
        const std::size_t linesBefore = ShownLines(*window).size();
        {
            const HungWindowOwner hung(emulatorWindow);
            const auto pressed = std::chrono::steady_clock::now();
            c.press(*window, world.robot);
            EXPECT_LT(std::chrono::steady_clock::now() - pressed, kFarInsideTheWaitForABusyWindow);
        }
        EXPECT_FALSE(window->picking);
        EXPECT_FALSE(VisibilityWasTold(*window));
        const std::vector<std::string> lines = ShownLines(*window, linesBefore);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.said), lines.end()) << testing::PrintToString(lines);
        EXPECT_TRUE(emulatorWindow.GetInfo().IsVisible());
        EXPECT_EQ(emulatorWindow.GetInfo().rect, SocketEmulatorWindow::kRect);
    }
}

// The emulator's window is busy: each change is made after the main window's limit gave up on its
// answer. Once the window answers again the program looks at it: the log says what it did, and the
// ribbon's picture and the robot's visibility say what it is.
TEST(EmulatorCommands, AChangeTheWindowMakesLateIsFollowedUp)
{
    struct Press {
        const char* said;
        const char* found;
        bool visible;
        bool inSight;
        std::optional<bool> told; // to the ribbon
        std::int32_t visibility;  // the robot's
    };
    struct Case {
        const char* name;
        const char* version; // the older one is hidden and shown, the newer one moved out of sight
        Platform::WindowOp late;
        Press presses[2];
    };
    const Case cases[] = {
        {"hidden and shown",
         "0.9.1.0",
         Platform::WindowOp::eShow,
         {{"The BlueStacks window does not answer: it may yet be hidden.", "The BlueStacks window was hidden after all.",
           false, true, false, 2},
          {"The BlueStacks window does not answer: it may yet be shown.", "The BlueStacks window was shown after all.",
           true, true, true, 1}}},
        {"moved out of sight and back",
         "0.9.1.4053",
         Platform::WindowOp::eMove,
         {{"The BlueStacks window does not answer: it may yet be moved out of sight.",
           "The BlueStacks window was moved out of sight after all.", true, false, std::nullopt, 0},
          {"The BlueStacks window does not answer: it may yet be moved back into sight.",
           "The BlueStacks window was moved back into sight after all.", true, true, std::nullopt, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        MainWindowWorld world(c.version, "3.02", std::make_unique<ApplicationServices>(), true);
        // Gone before the robot, which would show it again as it goes.
        LateChangeWindow emulator(folder.Dir() + "quillfern-windows/", c.late);
        ASSERT_TRUE(emulator.window);
        world.robot.bsWindow = emulator.window->GetHandle();
        const WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
        for (const Press& press : c.presses) {
            const std::size_t linesBefore = ShownLines(*window).size();
            wxRibbonToolBarEvent event(wxEVT_RIBBONTOOLBAR_CLICKED, ID_RIBBON_SHOW_HIDE_BS);
            window->OnRibbonToolShowHideBS(event);
            emulator.LetTheOwnerRun();
            std::optional<bool> told;
            std::vector<std::string> lines;
            EXPECT_TRUE(Eventually([&] {
                lines = ShownLinesNotingVisibility(*window, linesBefore, told);
                return lines.size() >= 2 && told == press.told;
            })) << testing::PrintToString(lines);
            EXPECT_EQ(lines, (std::vector<std::string>{press.said, press.found}));
            const Platform::WindowInfo info = emulator.window->GetInfo();
            EXPECT_EQ(info.IsVisible(), press.visible);
            EXPECT_EQ(info.rect.left >= 0, press.inSight);
            EXPECT_EQ(world.robot.bsVisibility, press.visibility);
        }
    }
}

// Patching writes the emulator's render mode; a write the registry refuses is reported, not
// claimed as done.
TEST(EmulatorCommands, RenderModeTable)
{
    // A registry that can refuse every change.
    class SealableRegistry : public Platform::RegistryStore {
    public:
        bool sealed = false;

    protected:
        bool Read(const std::function<void(const Platform::RegistryTree&)>& read) override
        {
            read(m_tree);
            return true;
        }
        bool Modify(const std::function<bool(Platform::RegistryTree&)>& change) override
        {
            Platform::RegistryTree changed = m_tree;
            if (sealed || !change(changed))
                return false;
            m_tree = changed;
            return true;
        }

    private:
        Platform::RegistryTree m_tree;
    };
    struct Case {
        const char* name;
        bool keyExists;
        std::optional<std::string> value; // as text; none: no value
        int button;
        bool sealed;
        std::optional<std::string> valueAfter;
        const char* box; // none: no box
        bool openGLAfter;
    };
    const Case cases[] = {
        {"no key", false, std::nullopt, ID_BUTTON_BACKEND_PATCH, false, std::nullopt,
         "Failed! Maybe BlueStacks installed error.", false},
        {"no value", true, std::nullopt, ID_BUTTON_BACKEND_PATCH, false, std::nullopt, nullptr, false},
        {"patch", true, "2", ID_BUTTON_BACKEND_PATCH, false, "1", "Patched OK! Need restart BlueStacks.", true},
        {"patched already", true, "1", ID_BUTTON_BACKEND_PATCH, false, "1", "Already Patched or need NOT patch!",
         false},
        {"unpatch", true, "1", ID_BUTTON_BACKEND_UNPATCH, false, "2", "UnPatched OK! Need restart BlueStacks.", false},
        {"unpatched already", true, "2", ID_BUTTON_BACKEND_UNPATCH, false, "2", "Already UnPatched!", false},
        {"unreadable", true, "fast", ID_BUTTON_BACKEND_PATCH, false, "1", "Patched OK! Need restart BlueStacks.", true},
        {"write refused", true, "2", ID_BUTTON_BACKEND_PATCH, true, "2", "Failed! Maybe BlueStacks installed error.",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowWorld world;
        WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
        RestartWasAsked(*window);
        SealableRegistry registry;
        Platform::ScopedRegistry useRegistry(registry);
        Platform::RegKey key(Platform::HKEY_LOCAL_MACHINE, kRenderModeKey);
        if (c.keyExists)
            key.Create();
        if (c.value && *c.value != "fast")
            key.SetValue("GlRenderMode", static_cast<std::uint32_t>(std::stoul(*c.value)));
        else if (c.value)
            key.SetValue("GlRenderMode", *c.value);
        registry.sealed = c.sealed;
        world.emulator->glRenderModeOne = false;

        wxCommandEvent press(wxEVT_BUTTON, c.button);
        if (c.box) {
            const bool failed = std::string(c.box).starts_with("Failed");
            wxTEST_DIALOG(window->OnButtonClickBackendPatch(press),
                          failed ? Refusal("Error", c.box) : Hint(c.box));
        } else {
            window->OnButtonClickBackendPatch(press);
        }
        std::string after;
        EXPECT_EQ(key.QueryValue("GlRenderMode", after) ? std::optional(after) : std::nullopt, c.valueAfter);
        EXPECT_EQ(world.emulator->glRenderModeOne.load(), c.openGLAfter);
        EXPECT_EQ(RestartWasAsked(*window), c.valueAfter != c.value && c.valueAfter.has_value());
    }
}

TEST(EmulatorCommands, ResolutionAndInstallNeedTheEmulator)
{
    MainWindowWorld world(std::nullopt);
    const WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
    wxCommandEvent resolution(wxEVT_BUTTON, ID_BUTTON_1280X800);
    wxTEST_DIALOG(window->OnButtonClickResolution(resolution), Refusal("Warning", "BlueStacks is NOT found!"));
    wxCommandEvent install(wxEVT_BUTTON, wxID_ANY);
    wxTEST_DIALOG(window->OnButtonClickInstallApk(install), Hint("You need install BlueStacks first!"));
    EXPECT_TRUE(window->fileDialogs.empty());
}

TEST(EmulatorCommands, ResolutionWritesTheFrameBufferAndOffersARestart)
{
    MainWindowWorld world;
    WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
    wxCommandEvent press(wxEVT_BUTTON, ID_BUTTON_1280X800);
    // Without the emulator's frame-buffer key nothing is written and nothing is asked.
    window->OnButtonClickResolution(press);

    Platform::RegKey frameBuffer(Platform::HKEY_LOCAL_MACHINE, "Software\\BlueStacks\\Guests\\Android\\FrameBuffer\\0");
    frameBuffer.Create();
    RestartWasAsked(*window);
    wxTEST_DIALOG(window->OnButtonClickResolution(press),
                  RestartQuestion(wxID_NO));
    EXPECT_FALSE(RestartWasAsked(*window));
    std::uint32_t width = 0, height = 0;
    EXPECT_TRUE(frameBuffer.QueryValue("WindowWidth", width));
    EXPECT_TRUE(frameBuffer.QueryValue("WindowHeight", height));
    EXPECT_EQ(width, 1280u);
    EXPECT_EQ(height, 800u);

    wxCommandEvent unknown(wxEVT_BUTTON, 4711);
    wxTEST_DIALOG(window->OnButtonClickResolution(unknown),
                  RestartQuestion(wxID_YES));
    EXPECT_TRUE(frameBuffer.QueryValue("WindowWidth", width));
    EXPECT_EQ(width, 800u) << "any other button is the size the robot needs";
    EXPECT_TRUE(RestartWasAsked(*window));

    // The restart needs to know where the emulator is installed.
    window->System().m_textInstalledPath->ChangeValue("");
    wxCommandEvent restart(wxEVT_BUTTON, window->System().m_buttonStartRestart->GetId());
    window->OnButtonClickRestartBS(restart);
    EXPECT_FALSE(RestartWasAsked(*window));
}

TEST(EmulatorCommands, InstallApkOffersApkFiles)
{
    MainWindowWorld world;
    WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
    window->fileAnswers = {Tamsel::WString()};
    wxCommandEvent press(wxEVT_BUTTON, wxID_ANY);
    window->OnButtonClickInstallApk(press);
    ASSERT_EQ(window->fileDialogs.size(), 1u);
    EXPECT_EQ(window->fileDialogs[0].caption, "Browse APK file");
    EXPECT_EQ(window->fileDialogs[0].wildcard, "*.apk");
    EXPECT_EQ(window->fileDialogs[0].style, wxFD_OPEN);
}
