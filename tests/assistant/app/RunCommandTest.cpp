// ./scripts/run.sh as a user runs it on the built tree, on a screen of the test's own: the program's
// main window appears, Start is pressed with the pointer and the robot plays until the game ended an
// attack; the program is ended as its user ends it, and the script leaves no stand-in running.

#include "tests/assistant/app/RunningProcesses.h"
#include "tests/assistant/app/ScreenWindows.h"
#include "tests/assistant/app/StandinRun.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/tools/standin-emulator/GameJournalReading.h"

#include "engine/system/Process.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kSource = QUILLFERN_GUI_TEST_SOURCE_DIR;
// Where run.sh keeps the stand-ins and the program's home.
const fs::path kRun = kSource / "build/standin-run";
// The test's own runtime folder and run.sh's output, in the build: the test binary works in the source
// folder, which they must not litter.
const fs::path kTestFolder = fs::path(QUILLFERN_BUILD_FOLDER) / "tests/assistant/app/run-command";

// What run.sh may need on a busy small machine from its start until the program runs (the build's
// check, the stand-ins' start, the program's start), and from the program's end until its own (the
// stand-ins' stop).
constexpr auto kScriptStartLimit = 4min;
constexpr auto kScriptStopLimit = 1min;

std::size_t AttacksEnded()
{
    return GameJournalEntries(kRun / "emulator/journal.log", "result").size();
}

// The emulator as a fresh clone's first run finds it, before the program ever set it up: without
// the key mappings that the program puts in place after a failed zoom-out.
void ForgetKeyMappings()
{
    std::error_code missing;
    fs::remove_all(kRun / "emulator/user/BlueStacks/UserData/InputMapper", missing);
}

// The program's log files in the run's home, with their sizes.
using LogSizes = std::map<fs::path, std::uintmax_t>;

LogSizes ProgramLogSizes()
{
    LogSizes sizes;
    std::error_code missing;
    for (const auto& file : fs::directory_iterator(kRun / "home/Log", missing))
        sizes[file.path()] = file.file_size();
    return sizes;
}

// What the program logged since the sizes were taken: the home's log holds earlier runs too.
std::string ProgramLogSince(const LogSizes& before)
{
    std::string text;
    for (const auto& [file, size] : ProgramLogSizes()) {
        const auto earlier = before.find(file);
        text += ReadWhole(file).substr(earlier == before.end() || earlier->second > size ? 0 : earlier->second);
    }
    return text;
}

class RunCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (fs::path(QUILLFERN_BUILD_FOLDER) != kSource / "build")
            GTEST_SKIP() << "run.sh runs only the tree built in the source folder's build/";
        ASSERT_FALSE(kRun.empty());
        fs::create_directories(m_runtime);
    }

    void TearDown() override
    {
        if (IsSkipped())
            return;
        if (m_program && Running(*m_program))
            ::kill(*m_program, SIGKILL);
        if (m_script.IsRunning()) {
            ::kill(m_script.GetPid(), SIGTERM);
            if (!StandinRun::PlayUntil([&] { return !m_script.IsRunning(); }, 30s))
                m_script.Kill();
        }
        m_script.Wait();
        // A script that never got to its own stop (the failure this test guards against) still
        // ends the stand-ins it started.
        if (!ProcessesUsing(kRun).empty())
            Standins("stop");
    }

    // Starts ./scripts/run.sh, its output in the test's folder; the stand-ins run 10 times faster.
    void StartScript()
    {
        ScopedEnvironment runtime("XDG_RUNTIME_DIR", m_runtime.string());
        ScopedEnvironment faster("QUILLFERN_TIME_SCALE", "10");
        const Tamsel::String line = "-c " + Tamsel::Process::QuoteArgument("exec \"$0\" >\"$1\" 2>&1") + " " +
                                    Tamsel::Process::QuoteArgument((kSource / "scripts/run.sh").c_str()) + " " +
                                    Tamsel::Process::QuoteArgument(m_log.c_str());
        ASSERT_TRUE(m_script.Launch("/bin/sh", line, kSource.c_str()));
    }

    std::string Log() const { return "run.sh said:\n" + ReadWhole(m_log); }

    // The program's shown window that shows the Start tool, once run.sh started the program.
    std::optional<unsigned long> WaitForMainWindow()
    {
        if (!m_startTool || !m_stopTool)
            return std::nullopt;
        std::optional<unsigned long> found;
        StandinRun::PlayUntil(
            [&] {
                if (!m_program)
                    m_program = ChildNamed(m_script.GetPid(), "quillfern");
                if (!m_program)
                    return !m_script.IsRunning();
                for (const unsigned long window : ScreenWindows::ShownWindowsOf(*m_program))
                    if (ToolAt(window, *m_startTool))
                        found = window;
                return found.has_value() || !Running(*m_program);
            },
            kScriptStartLimit);
        return found;
    }

    // Where the window shows the tool's picture on the screen.
    static std::optional<ScreenWindows::Point> ToolAt(unsigned long window, const ScreenWindows::Picture& tool)
    {
        const std::optional<ScreenWindows::Capture> capture = ScreenWindows::CaptureWindow(window);
        return capture ? ScreenWindows::Find(*capture, tool) : std::nullopt;
    }

    // Presses the robot's Start or Stop tool once, as the window shows it, and waits until the
    // window shows the other one; false when it did not.
    bool PressRobotTool(unsigned long window, const ScreenWindows::Picture& shown, const ScreenWindows::Picture& then)
    {
        const std::optional<ScreenWindows::Point> tool = ToolAt(window, shown);
        if (!tool)
            return false;
        wxUIActionSimulator player;
        player.MouseMove(tool->x, tool->y);
        player.MouseClick();
        return StandinRun::PlayUntil([&] { return ToolAt(window, then).has_value(); }, 30s);
    }

    // Presses the window's close button and waits for the program's end. The program may ask
    // whether to save the settings first: the player answers No, with the pointer over the question
    // and the No button's key.
    void CloseWithTheButton(unsigned long main)
    {
        ASSERT_TRUE(ScreenWindows::PressCloseButton(main));
        bool answered = false;
        EXPECT_TRUE(StandinRun::PlayUntil(
            [&] {
                for (const unsigned long window : ScreenWindows::ShownWindowsOf(*m_program))
                    if (const auto question = ScreenWindows::CaptureWindow(window); question && !answered && window != main) {
                        wxUIActionSimulator player;
                        player.MouseMove(question->left + question->width / 2, question->top + question->height / 2);
                        player.Char('n', wxMOD_ALT);
                        answered = true;
                    }
                return !Running(*m_program);
            },
            30s))
            << "the program still ran 30 s after its window's close button was pressed";
    }

    // Waits for run.sh to end; its exit code, or -1 when it did not end within the limit.
    int ScriptEnd(std::chrono::milliseconds limit = kScriptStopLimit)
    {
        if (!StandinRun::PlayUntil([&] { return !m_script.IsRunning(); }, limit))
            return -1;
        return m_script.Wait();
    }

    // What run.sh had said, and what it was running when it was given up on.
    std::string StillRunning() const
    {
        return Log() + "\nrun.sh was running:\n" + ProcessTree(m_script.GetPid());
    }

    static int Standins(const char* command)
    {
        Tamsel::Process script;
        const Tamsel::String arguments = Tamsel::String(command) + " " + Tamsel::Process::QuoteArgument(kRun.c_str());
        if (!script.Launch(Tamsel::Process::QuoteArgument((kSource / "scripts/standins.sh").c_str()), arguments, ""))
            return -1;
        return script.Wait();
    }

    const fs::path m_runtime = kTestFolder / "runtime";
    const fs::path m_log = kTestFolder / "run.sh.log";
    const std::optional<ScreenWindows::Picture> m_startTool =
        ScreenWindows::LoadPicture((kSource / "data/res/start_48.png").string());
    const std::optional<ScreenWindows::Picture> m_stopTool =
        ScreenWindows::LoadPicture((kSource / "data/res/stop_48.png").string());
    Tamsel::Process m_script;
    std::optional<pid_t> m_program;
};

// On stand-ins that run.sh set up the first Start plays at once, with no failed zoom-out and the
// emulator's restart that follows it. The player stops the robot and closes the window. What run.sh
// says stays readable: the program's standard output (the digit reader's trace) goes to the file it
// names.
TEST_F(RunCommandTest, StartPlaysAnAttackAtOnceAndTheCloseButtonEndsTheProgramAndTheStandins)
{
    ForgetKeyMappings();
    const LogSizes logBefore = ProgramLogSizes();
    StartScript();
    const std::optional<unsigned long> main = WaitForMainWindow();
    ASSERT_TRUE(main) << "run.sh showed no main window with its Start tool within 4 minutes\n" << Log();

    const std::size_t endedBefore = AttacksEnded();
    ASSERT_TRUE(PressRobotTool(*main, *m_startTool, *m_stopTool)) << "the robot did not start";
    EXPECT_TRUE(StandinRun::PlayUntil([&] { return AttacksEnded() > endedBefore; }, 6min))
        << "no attack ended in the game's journal within 6 minutes of pressing Start\n"
        << Log();
    EXPECT_EQ(ProgramLogSince(logBefore).find("Game screen is zoomed out failed"), std::string::npos)
        << "the first Start's zoom-out failed: the emulator had no key mappings";

    ASSERT_TRUE(PressRobotTool(*main, *m_stopTool, *m_startTool)) << "the robot did not stop";
    CloseWithTheButton(*main);
    EXPECT_EQ(ScriptEnd(), 0) << Log();
    EXPECT_EQ(ProcessesUsing(kRun), "");

    const fs::path output = kRun / "program-output.log";
    const std::string said = ReadWhole(m_log);
    EXPECT_EQ(said.find("Recognized:"), std::string::npos) << "run.sh's output holds the digit reader's trace";
    EXPECT_NE(said.find("run.sh: the program's standard output goes to " + output.string() + "\n"), std::string::npos)
        << Log();
    EXPECT_NE(ReadWhole(output).find("Recognized:"), std::string::npos);
}

// However run.sh started it, the program ends on SIGINT (a shell starts a background command with
// SIGINT ignored).
TEST_F(RunCommandTest, SigintEndsTheProgramAndTheStandins)
{
    StartScript();
    ASSERT_TRUE(WaitForMainWindow()) << "run.sh showed no main window with its Start tool within 4 minutes\n" << Log();

    ::kill(*m_program, SIGINT);
    EXPECT_TRUE(StandinRun::PlayUntil([&] { return !Running(*m_program); }, 10s))
        << "the program still ran 10 s after SIGINT";
    EXPECT_EQ(ScriptEnd(), 128 + SIGINT) << Log();
    EXPECT_EQ(ProcessesUsing(kRun), "");
}

// A signal to the script alone, as `kill` or the end of a session sends it, ends the program it
// started and the stand-ins with it.
TEST_F(RunCommandTest, SigtermToTheScriptEndsTheProgramAndTheStandins)
{
    StartScript();
    ASSERT_TRUE(WaitForMainWindow()) << "run.sh showed no main window with its Start tool within 4 minutes\n" << Log();

    ::kill(m_script.GetPid(), SIGTERM);
    EXPECT_TRUE(StandinRun::PlayUntil([&] { return !Running(*m_program); }, 10s))
        << "the program still ran 10 s after run.sh was sent SIGTERM";
    EXPECT_EQ(ScriptEnd(), 128 + SIGTERM) << Log();
    EXPECT_EQ(ProcessesUsing(kRun), "");
}

// Without a display the program cannot start its toolkit: it says why on standard error and ends
// with an error, and the script ends with it and stops the stand-ins.
TEST_F(RunCommandTest, WithoutADisplayTheProgramSaysWhyAndEndsWithTheStandins)
{
    {
        ScopedEnvironment noDisplay("DISPLAY", std::nullopt);
        StartScript();
    }
    const int status = ScriptEnd(kScriptStartLimit + kScriptStopLimit);
    const std::string log = Log();
    ASSERT_NE(status, -1) << "run.sh still ran 5 minutes after it started\n" << StillRunning();
    EXPECT_NE(status, 0) << log;
    EXPECT_NE(status, 128 + SIGTRAP) << "the program ended on the toolkit's error\n" << log;
    EXPECT_NE(log.find("Unable to initialize GTK+, is DISPLAY set properly?"), std::string::npos) << log;
    EXPECT_EQ(log.find("Gtk-ERROR"), std::string::npos) << log;
    EXPECT_EQ(ProcessesUsing(kRun), "");
}

// A second run.sh while the first still holds the run's folder (its stand-ins may take a minute to end
// an emulator that hangs) starts nothing over them: it says why and what to do, and ends.
TEST_F(RunCommandTest, ASecondRunWhileTheFirstStillEndsSaysSoAndStartsNothing)
{
    fs::create_directories(kSource / "build");
    const int held = ::open((kSource / "build/standin-run.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    StartScript();
    const int status = ScriptEnd(kScriptStartLimit);
    ::close(held);
    ASSERT_NE(status, -1) << "run.sh still ran 4 minutes after it started\n" << StillRunning();
    EXPECT_EQ(status, 1) << Log();
    EXPECT_NE(Log().find("run.sh: another run.sh still uses build/standin-run"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("standins.sh"), std::string::npos) << Log();
    EXPECT_EQ(ProcessesUsing(kRun), "");
}

} // namespace
