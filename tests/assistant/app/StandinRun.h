#pragma once

#include "assistant/app/QuillfernApp.h"
#include "platform/registry/FileRegistryStore.h"
#include "tests/assistant/app/CpuWaits.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/platform/ScopedEnvironment.h"

#include "engine/core/Clock.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The program as ./scripts/run.sh starts it, in this process: the stand-ins started by the same
// script in a run folder, the program in the home the script made, Start pressed on the ribbon;
// every clock of the program and the stand-ins runs `timeScale` times faster than real time.
// The stand-ins are stopped however the run ends. How long the machine kept the program and the
// stand-ins waiting for a processor is watched from the start (the run folder's cpu-waits.log).
class StandinRun {
public:
    // The runtime folder (XDG_RUNTIME_DIR: the emulator's window, the hook's channel, the single
    // instance's lock) is the run folder's own unless one is given: the program finds windows in
    // the folder its process first looked in, so a second run in a process shares the first one's.
    StandinRun(std::filesystem::path runFolder, double timeScale);
    StandinRun(std::filesystem::path runFolder, double timeScale, const std::filesystem::path& runtime);
    ~StandinRun();
    StandinRun(const StandinRun&) = delete;
    StandinRun& operator=(const StandinRun&) = delete;

    // Starts the stand-ins through scripts/standins.sh; false when the script failed.
    bool StartStandins();
    // Runs the program's start-up in the run's home; false when it failed.
    bool OpenProgram();
    // Presses the robot's Start or Stop tool on the ribbon, as the player does; false without it.
    bool PressStartStop() const;
    // Both: the program's start-up and Start; false when either failed or the robot did not start.
    bool StartProgram();
    // Ends the program as the toolkit ends it (its exit writes to the run's home); a second call
    // does nothing.
    void EndProgram();

    // Registers the account from the Account page, as the player does, and waits until the
    // stand-in server logged it in; false when it did not.
    bool RegisterAndLogIn(const char* account, const char* password);
    // Whether the program's session with the server is logged in.
    bool LoggedIn() const;

    static QuillfernApp& App();
    Robot& TheRobot() const;
    // The folder the program keeps its combat history in: in this process, below the folder the
    // engine took as its current one when it was first used, before any run moved into its home.
    static std::filesystem::path HistoryFolder();
    const CpuWaits& Waits() const { return m_waits; }

    // Runs the program's main loop until the condition holds; false when the time (real time)
    // ran out.
    static bool PlayUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);
    // Runs the main loop for this long in the game's time.
    void PlayFor(std::chrono::milliseconds gameTime) const;
    // Game time as real time.
    std::chrono::milliseconds RealTime(std::chrono::milliseconds gameTime) const;

    // The emulator's log: every message it took and "screen NAME" whenever its game changed screen.
    std::string EmulatorLog() const;
    // The emulator's log from that byte on (a size the log had before).
    std::string EmulatorLogSince(std::size_t from) const;
    // The log without the input: the screens in the order the game showed them.
    std::string ScreensShown() const;
    // The screen the game shows, as its log last said.
    std::string CurrentScreen() const;
    // What the stand-in server printed.
    std::string ServerOutput() const;

    // `standin-emulator send` with these words (its exit code), and one command line to the
    // stand-in server's input.
    int SendToEmulator(const std::string& words) const;
    bool SendToServer(const std::string& command) const;

    const std::filesystem::path run;
    const std::filesystem::path home = run / "home";
    const double timeScale;

private:
    int _Standins(const char* command) const;

    const bool m_foldersMade;
    CpuWaits m_waits;
    ScopedEnvironment m_useRuntime;
    ScopedEnvironment m_silentAudio;
    ScopedEnvironment m_fasterStandins;
    Tamsel::SystemClock m_fasterClock;
    Tamsel::ScopedClock m_useClock;
    bool m_standinsStarted = false;

    // What the program runs in, made by StartProgram after the stand-ins made the home.
    struct ProgramPlace;
    std::unique_ptr<ProgramPlace> m_program;
};

// The variable's value; none when it is not set or empty.
std::optional<std::string> Environment(const char* name);
// Counts the lines of the text that are exactly `line`, from `from` on.
std::size_t CountLines(std::string_view text, std::string_view line, std::size_t from = 0);
// The file's bytes; none when it cannot be read.
std::string ReadWhole(const std::filesystem::path& path);
