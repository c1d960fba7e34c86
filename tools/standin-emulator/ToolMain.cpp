// The emulator's tools, each built from this file as its own program (STANDIN_TOOL names which):
//   HD-Quit.exe                         quits the emulator and waits until it has gone
//   HD-RunApp.exe Android PACKAGE ACTIVITY   starts the emulator when needed, then the game
//   HD-StartLauncher.exe                starts the emulator when needed, on its desktop
//   HD-ApkHandler.exe PATH              hands an APK to the running emulator
// They find the emulator's home from their own place: HOME/install/<tool>. The three that quit or
// start the emulator take turns (Standin::ToolTurn).
#include "tools/standin-emulator/StandinHome.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Engine-clock time the quit tool waits for the emulator to go.
constexpr std::int32_t kQuitWaitMs = 60000;

int Fail(const std::string& reason)
{
    std::cerr << STANDIN_TOOL << ": " << reason << "\n";
    return 1;
}

int Send(const Standin::Home& home, const std::string& command)
{
    std::string error;
    if (!Standin::EnsureRunning(home, error))
        return Fail(error);
    const std::optional<std::string> answer = Standin::SendCommand(home, command);
    if (!answer || answer->starts_with("error"))
        return Fail(command + ": " + answer.value_or("no answer"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::error_code ignored;
    const Standin::Home home = Standin::Home::OfTool(std::filesystem::read_symlink("/proc/self/exe", ignored));
    const std::string_view tool = STANDIN_TOOL;

    if (tool == "HD-Quit.exe") {
        const Standin::ToolTurn turn(home);
        return Standin::Quit(home, kQuitWaitMs) == Standin::EQuit::eStillRuns ? Fail("the emulator does not quit")
                                                                              : 0;
    }
    if (tool == "HD-RunApp.exe") {
        if (args.size() != 3 || args[0] != "Android")
            return Fail("usage: HD-RunApp.exe Android PACKAGE ACTIVITY");
        const Standin::ToolTurn turn(home);
        return Send(home, "app " + args[1] + " " + args[2]);
    }
    if (tool == "HD-StartLauncher.exe") {
        if (!args.empty())
            return Fail("takes no arguments");
        const Standin::ToolTurn turn(home);
        return Send(home, "launcher");
    }
    if (args.size() != 1 || args[0].find('\n') != std::string::npos)
        return Fail("usage: HD-ApkHandler.exe PATH");
    if (!Standin::SendCommand(home, "apk " + args[0]))
        return Fail("no emulator runs");
    return 0;
}
