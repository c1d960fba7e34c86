#include "assistant/app/QuillfernApp.h"
#include "platform/registry/FileRegistryStore.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/platform/TempFolder.h"

#include "engine/core/Clock.h"
#include "engine/system/Process.h"

#include <wx/app.h>
#include <wx/ribbon/toolbar.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string_view>
#include <thread>

namespace {

// The ribbon tool bar that holds the tool, as a click on it raises its event.
wxRibbonToolBar* ToolBarWith(wxWindow* window, int toolId)
{
    if (auto* bar = dynamic_cast<wxRibbonToolBar*>(window); bar && bar->FindById(toolId))
        return bar;
    for (wxWindow* child : window->GetChildren())
        if (wxRibbonToolBar* bar = ToolBarWith(child, toolId))
            return bar;
    return nullptr;
}

// Every clock of the program and the stand-ins runs this many times faster than real time.
constexpr double kTimeScale = 10.0;

// The program as ./scripts/run.sh starts it: the stand-ins started by the same script in a run
// folder of their own, the program in the home the script made; then the player's presses.
class EndToEndTest : public ::testing::Test {
protected:
    ~EndToEndTest() override { Standins("stop"); }

    // Ends the program as the toolkit ends it; made after the home and the registry are in place,
    // so that its exit still writes to them, however the test ends.
    struct ProgramExit {
        ~ProgramExit()
        {
            if (!App().GetServices())
                return;
            if (GUIFrameMain* frame = App().GetMainFrame())
                GuiTest::DestroyWindow{}(frame);
            App().OnExit();
        }
    };

    static QuillfernApp& App() { return *static_cast<QuillfernApp*>(wxApp::GetInstance()); }

    int Standins(const char* command)
    {
        const std::string script = std::string(QUILLFERN_GUI_TEST_SOURCE_DIR) + "/scripts/standins.sh";
        Tamsel::String arguments = command;
        for (const std::string& argument : {run.string(), std::string(QUILLFERN_BUILD_FOLDER)})
            arguments += " " + Tamsel::Process::QuoteArgument(argument.c_str());
        Tamsel::Process process;
        if (!process.Launch(Tamsel::Process::QuoteArgument(script.c_str()), arguments, ""))
            return -1;
        return process.Wait();
    }

    // Runs the program's main loop until the condition holds; false when the time ran out.
    static bool PlayUntil(const std::function<bool()>& condition, std::chrono::seconds limit)
    {
        const auto giveUp = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            GuiTest::Flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    std::string EmulatorInput() const
    {
        std::ifstream file(run / "emulator/input.log");
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // The emulator's log without the input: the screens in the order the game showed them.
    std::string ScreensShown() const
    {
        std::istringstream log(EmulatorInput());
        std::string screens;
        for (std::string line; std::getline(log, line);)
            if (line.starts_with("screen ") || line == "hook installed")
                screens += line + "\n";
        return screens;
    }

    // Whether the game showed these screens in this order, each after the one before it (the
    // emulator logs "screen NAME" whenever its game changes screen).
    bool ShowedInTurn(std::initializer_list<std::string_view> screens) const
    {
        const std::string log = EmulatorInput();
        std::size_t from = 0;
        for (std::string_view screen : screens) {
            const std::string line = "\nscreen " + std::string(screen) + "\n";
            from = log.find(line, from);
            if (from == std::string::npos)
                return false;
            from += line.size() - 1;
        }
        return true;
    }

    TempFolder folder;
    const std::filesystem::path run = folder / "run";
    const std::filesystem::path home = run / "home";
    const bool runtimeMade = std::filesystem::create_directories(folder / "runtime");
    ScopedEnvironment useRuntime{"XDG_RUNTIME_DIR", (folder / "runtime").string()};
    ScopedEnvironment silentAudio{"SDL_AUDIODRIVER", "dummy"};
    ScopedEnvironment fasterStandins{"QUILLFERN_TIME_SCALE", std::to_string(kTimeScale)};
    Tamsel::SystemClock fasterClock{kTimeScale};
    Tamsel::ScopedClock useClock{fasterClock};
};

} // namespace

TEST_F(EndToEndTest, StartMakesTheRobotPlayTheStandinGame)
{
    ASSERT_EQ(Standins("start"), 0);
    ScopedEnvironment useHome("QUILLFERN_HOME", home.string());
    Platform::FileRegistryStore registry(home / "registry.ini");
    Platform::ScopedRegistry useRegistry(registry);
    GuiTest::ScopedWorkingDirectory inHome(home);
    const ProgramExit endsAtExit;

    ASSERT_TRUE(App().OnInit());
    GUIFrameMain* frame = App().GetMainFrame();
    ASSERT_NE(frame, nullptr);
    Robot& robot = *App().GetServices()->robot;

    // The player presses Start on the ribbon.
    wxRibbonToolBar* robotTools = ToolBarWith(frame, ID_RIBBON_START_STOP);
    ASSERT_NE(robotTools, nullptr);
    wxRibbonToolBarEvent press(wxEVT_RIBBONTOOLBAR_CLICKED, ID_RIBBON_START_STOP, robotTools);
    press.SetEventObject(robotTools);
    robotTools->ProcessWindowEvent(press);
    ASSERT_TRUE(robot.thinking);

    // The robot hooks the emulator, brings the game up and reaches the village.
    const bool inVillage = PlayUntil([&] { return robot.currentState == eGameMain; }, std::chrono::minutes(3));
    ASSERT_TRUE(inVillage) << ScreensShown();
    EXPECT_NE(EmulatorInput().find("hook installed"), std::string::npos);

    // It searches for a target and attacks one: the game enters the battle only when the first
    // troop lands on the field, and shows the result when the battle is over. The limits keep a
    // failing run inside the test's time-out, so that the stand-ins are still stopped.
    const bool attacked = PlayUntil([&] { return ShowedInTurn({"village", "matching", "battle"}); }, std::chrono::minutes(5));
    GuiTest::SaveWindowPng(frame, "EndToEnd_Attacking");
    ASSERT_TRUE(attacked) << ScreensShown();
    EXPECT_TRUE(PlayUntil([&] { return ShowedInTurn({"village", "matching", "battle", "result", "returning", "village"}); },
                          std::chrono::minutes(3)))
        << ScreensShown();
}
