// Picking a building's place with real clicks under the X server: the main window takes the mouse,
// the click lands somewhere on the screen and its place is read in the client area of the stand-in
// emulator's window, which the emulator program serves from a process of its own.

#include "assistant/gui/mainwindow/SettingsBinding.h"
#include "engine/system/Process.h"
#include "platform/window/SocketWindowSystem.h"
#include "platform/window/WindowApi.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/mainwindow/RobotCommandsTestSupport.h"
#include "tests/engine/Eventually.h"
#include "tests/engine/RunProgram.h"
#include "tests/engine/ScratchFolder.h"
#include "tests/platform/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>
#include <wx/utils.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using GuiTest::WindowPtr;

namespace {

// Where the test puts the emulator's window: its client area then starts at (50, 50) and ends
// inside the smallest screen the GUI tests run on (1024 x 768).
constexpr std::int32_t kWindowLeft = 50;
constexpr std::int32_t kWindowTop = 16;
constexpr std::int32_t kTitleBar = 34;
const wxPoint kClientOrigin{kWindowLeft, kWindowTop + kTitleBar};

// Waits for the condition, letting the toolkit work meanwhile.
bool EventuallyInTheWindows(const std::function<bool()>& condition)
{
    return Eventually([&] {
        GuiTest::Flush();
        return condition();
    });
}

// The stand-in emulator program, installed in a folder of the test's own and running; its window
// registers in a window folder that only this test and its window system use.
class StandinEmulator {
public:
    StandinEmulator()
    {
        std::filesystem::create_directories(folder / "emulator-registry");
        const ScopedEnvironment home("QUILLFERN_HOME", folder / "emulator-registry");
        const ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.Dir());
        installed =
            RunToEnd(QUILLFERN_STANDIN_EMULATOR, {"install", "--home", m_home, "--lifetime-seconds", "300"}) == 0 &&
                    m_process.Launch(Tamsel::Process::QuoteArgument(QUILLFERN_STANDIN_EMULATOR),
                                     "run --home " + Tamsel::Process::QuoteArgument(m_home.c_str()), "");
    }
    ~StandinEmulator()
    {
        if (!installed)
            return;
        RunToEnd(QUILLFERN_STANDIN_EMULATOR, {"send", "--home", m_home, "quit"});
        m_process.Wait();
    }
    StandinEmulator(const StandinEmulator&) = delete;
    StandinEmulator& operator=(const StandinEmulator&) = delete;

    // The emulator's window once it is up, or none.
    HWND Window()
    {
        HWND found = nullptr;
        EventuallyInTheWindows([&] {
            found = Platform::FindWindowW(nullptr, u"BlueStacks App Player");
            return found != nullptr;
        });
        return found;
    }

    ScratchFolder folder;
    bool installed = false;
    Platform::SocketWindowSystem windows{folder.Dir() + "quillfern-windows/"};
    Platform::ScopedWindowSystem useWindows{windows};

private:
    std::string m_home = folder / "emulator";
    Tamsel::Process m_process;
};

class PickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(emulator.installed);
        HWND shown = emulator.Window();
        ASSERT_NE(shown, nullptr) << "the stand-in emulator's window did not come up";
        Platform::RECT rect;
        ASSERT_TRUE(Platform::GetWindowRect(shown, &rect));
        ASSERT_TRUE(Platform::MoveWindow(shown, kWindowLeft, kWindowTop, rect.Width(), rect.Height(), false));
        window.reset(new RobotCommandsProbe(nullptr));
        window->SetPosition({600, 100});
        window->Show();
        GuiTest::Flush();
    }

    // The Pick button of the key in the settings' picked positions.
    wxButton* PickButton(std::int32_t key)
    {
        return PickButtons(window->Training(), window->Upgrade())[static_cast<std::size_t>(key)];
    }
    void PressPick(std::int32_t key)
    {
        wxCommandEvent press(wxEVT_BUTTON, PickButton(key)->GetId());
        window->OnButtonClickPick(press);
    }
    // A real left click on the screen at the emulator's client point; waits until the pick is over.
    void ClickAt(wxPoint client)
    {
        wxUIActionSimulator mouse;
        mouse.MouseMove(kClientOrigin + client);
        GuiTest::Flush();
        mouse.MouseClick();
        EXPECT_TRUE(EventuallyInTheWindows([&] { return !window->picking; }))
            << "the click did not reach the main window";
    }
    std::vector<std::string> NewLogicLines()
    {
        std::vector<std::string> lines = ShownLines(*window, m_shownRows);
        m_shownRows += lines.size();
        return lines;
    }
    std::optional<Ravelin::SBuildingPos> Picked(std::int32_t key)
    {
        std::lock_guard lock(world.app.settingsMutex);
        const auto found = world.app.settings.pickBuildings.find(key);
        if (found == world.app.settings.pickBuildings.end() || found->second.x == 0)
            return std::nullopt;
        return found->second;
    }

    StandinEmulator emulator;
    MainWindowWorld world{"0.9.1.4053", "3.02", std::make_unique<ApplicationServices>(), true};
    WindowPtr<RobotCommandsProbe> window;

private:
    std::size_t m_shownRows = 0;
};

} // namespace

// Corners, points beside them and points beyond the client area, each on a Pick button of its own.
TEST_F(PickTest, ClicksInAndAroundTheEmulatorsClientArea)
{
    struct Case {
        wxPoint client;
        bool stored;
        const char* line; // none: nothing is said
    };
    const Case cases[] = {
        {{1, 1}, true, "You click: (1, 1) in BlueStacks"},
        {{799, 665}, true, "You click: (799, 665) in BlueStacks"},
        {{400, 300}, true, "You click: (400, 300) in BlueStacks"},
        {{0, 300}, false, "Please click a building in BlueStacks window!"},
        {{400, 0}, false, "Please click a building in BlueStacks window!"},
        {{-5, 300}, false, "Please click a building in BlueStacks window!"},
        {{800, 666}, false, "Please click a building in BlueStacks window!"},
        {{801, 300}, false, nullptr},
        {{400, 667}, false, nullptr},
    };
    NewLogicLines();
    std::int32_t key = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.client.x << ", " << c.client.y);
        world.app.settingsModified = false;
        PressPick(key);
        ASSERT_TRUE(window->picking);
        ASSERT_TRUE(window->HasCapture());
        ClickAt(c.client);
        EXPECT_FALSE(window->HasCapture());
        const std::vector<std::string> lines = NewLogicLines();
        EXPECT_EQ(lines, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
        const std::optional<Ravelin::SBuildingPos> picked = Picked(key);
        EXPECT_EQ(picked.has_value(), c.stored);
        if (c.stored) {
            EXPECT_EQ(picked->x, c.client.x);
            EXPECT_EQ(picked->y, c.client.y);
            EXPECT_EQ(PickButton(key)->GetLabel(), wxString::Format("(%d, %d)", c.client.x, c.client.y));
        } else {
            EXPECT_EQ(PickButton(key)->GetLabel(), "Pick");
        }
        EXPECT_EQ(world.app.settingsModified, c.stored);
        ++key;
    }
}

// A second press on a picked building forgets its place without a click in the emulator.
TEST_F(PickTest, PressingAPickedBuildingClearsIt)
{
    PressPick(9);
    ClickAt({120, 240});
    ASSERT_EQ(PickButton(9)->GetLabel(), "(120, 240)");
    world.app.settingsModified = false;
    PressPick(9);
    EXPECT_FALSE(window->picking);
    EXPECT_FALSE(window->HasCapture());
    EXPECT_FALSE(Picked(9).has_value());
    EXPECT_EQ(PickButton(9)->GetLabel(), "Pick");
    EXPECT_TRUE(world.app.settingsModified);
    EXPECT_TRUE(window->GetTitle().EndsWith("*"));
}

// The desktop takes the mouse away from a hidden window; the pick ends without a place and says so,
// and the next click does nothing.
TEST_F(PickTest, LosingTheMouseEndsThePick)
{
    NewLogicLines();
    PressPick(2);
    ASSERT_TRUE(window->HasCapture());
    window->Hide();
    EXPECT_TRUE(EventuallyInTheWindows([&] { return !window->picking; })) << "the loss of the mouse was not noticed";
    EXPECT_EQ(NewLogicLines(),
              std::vector<std::string>{"Pick cancelled: another window took the mouse. Click Pick again."});
    window->Show();
    GuiTest::Flush();
    wxUIActionSimulator mouse;
    mouse.MouseMove(kClientOrigin + wxPoint(200, 200));
    mouse.MouseClick();
    for (int round = 0; round < 10; ++round) {
        GuiTest::Flush();
        wxMilliSleep(20);
    }
    EXPECT_FALSE(Picked(2).has_value());
    EXPECT_EQ(PickButton(2)->GetLabel(), "Pick");
}

// Without an emulator window nothing is captured.
TEST(PickBeforeTheClick, WithoutAnEmulatorWindowNothingIsTaken)
{
    ScratchFolder empty;
    Platform::SocketWindowSystem windows{empty.Dir() + "quillfern-windows/"};
    Platform::ScopedWindowSystem useWindows{windows};
    MainWindowWorld world{"0.9.1.4053", "3.02", std::make_unique<ApplicationServices>(), true};
    WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
    const std::size_t before = ShownLines(*window).size();
    wxCommandEvent press(wxEVT_BUTTON, ID_BUTTON_BOOST_PICK_FIRST);
    window->OnButtonClickPick(press);
    EXPECT_FALSE(window->picking);
    EXPECT_FALSE(window->HasCapture());
    EXPECT_EQ(ShownLines(*window, before), std::vector<std::string>{"BlueStacks window is not exist!"});
}

// A hidden or minimised emulator is brought up before the pick starts.
TEST(PickBeforeTheClick, AHiddenOrMinimisedEmulatorIsShownFirst)
{
    struct Case {
        const char* name;
        int showCommand;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"shown", Platform::SW_SHOWNORMAL, {}},
        {"hidden", Platform::SW_HIDE, {"hWndBS is not visible"}},
        {"minimised", Platform::SW_MINIMIZE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatorWindow emulator({100, 100, 900, 800});
        MainWindowWorld world("0.9.1.4053", "3.02", std::make_unique<ApplicationServices>(), true);
        WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
        window->Show();
        GuiTest::Flush();
        Platform::ShowWindow(emulator.handle, c.showCommand);
        const std::size_t before = ShownLines(*window).size();
        wxCommandEvent press(wxEVT_BUTTON, ID_BUTTON_UPGRADE_PICK_LAST);
        window->OnButtonClickPick(press);
        EXPECT_EQ(ShownLines(*window, before), c.lines);
        EXPECT_EQ(emulator.Info().showState, Platform::ShowState::eNormal);
        EXPECT_TRUE(window->picking);
        EXPECT_TRUE(window->HasCapture());
    }
}
