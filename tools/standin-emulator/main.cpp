// standin-emulator: the emulator as the assistant sees it, for end-to-end runs and the demo.
//
//   standin-emulator install --home DIR [--scenario FILE] [--version TEXT] [--size WxH]
//                            [--render-mode N] [--hook-delay-ms N] [--lifetime-seconds N] [--fault NAME]...
//                            [--seed N] [--language chs|eng] [--christmas on|off]
//       lays out DIR (the four tools, the user folder) and writes the emulator's registry values
//       (into the registry of $QUILLFERN_HOME)
//   standin-emulator run --home DIR
//       runs the emulator; its tools start it this way
//   standin-emulator send --home DIR WORD...
//       sends one command to the running emulator and prints its answer: screen, launcher,
//       app PACKAGE, apk PATH, fault NAME on|off (a fault, or an event of the scenario: on calls its
//       screen up), show SCREEN, value NAME (a value of the game), quit
#include "tools/standin-emulator/Emulator.h"
#include "tools/standin-emulator/Install.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::cerr << "usage: standin-emulator install|run|send --home DIR [options] (see main.cpp)\n";
    return 2;
}

int Fail(const std::string& reason)
{
    std::cerr << "standin-emulator: " << reason << "\n";
    return 1;
}

std::optional<std::uint32_t> Number(const std::string& text)
{
    try {
        std::size_t used = 0;
        const unsigned long value = std::stoul(text, &used);
        if (used == text.size() && value <= 0xFFFFFFFFul)
            return static_cast<std::uint32_t>(value);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// The options of install into `setup`; false for one it does not know or a bad value.
bool ReadInstallOption(const std::string& name, const std::string& value, Standin::SInstall& setup)
{
    if (name == "--scenario") {
        setup.config.scenario = value;
        return true;
    }
    if (name == "--version") {
        setup.version = value;
        return true;
    }
    if (name == "--fault") {
        const auto fault = Standin::FaultNamed(value);
        if (fault)
            setup.config.faults.insert(*fault);
        return fault.has_value();
    }
    if (name == "--language" || name == "--christmas") {
        const bool known = name == "--language" ? (value == "chs" || value == "eng") : (value == "on" || value == "off");
        if (name == "--language")
            setup.config.english = value == "eng";
        else
            setup.config.christmas = value == "on";
        return known;
    }
    if (name == "--size") {
        const std::size_t x = value.find('x');
        const auto width = Number(value.substr(0, x));
        const auto height = x == std::string::npos ? std::nullopt : Number(value.substr(x + 1));
        if (width && height) {
            setup.width = *width;
            setup.height = *height;
        }
        return width && height;
    }
    const auto number = Number(value);
    if (!number)
        return false;
    if (name == "--render-mode")
        setup.renderMode = *number;
    else if (name == "--hook-delay-ms")
        setup.config.hookDelayMs = static_cast<std::int32_t>(*number);
    else if (name == "--lifetime-seconds")
        setup.config.lifetimeSeconds = static_cast<std::int32_t>(*number);
    else if (name == "--seed")
        setup.config.seed = *number;
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 3 || args[1] != "--home")
        return Usage();
    const std::string& command = args[0];
    const Standin::Home home(std::filesystem::absolute(args[2]));

    if (command == "install") {
        Standin::SInstall setup;
        setup.config.scenario = STANDIN_DEFAULT_SCENARIO;
        for (std::size_t i = 3; i < args.size(); i += 2) {
            if (i + 1 >= args.size() || !ReadInstallOption(args[i], args[i + 1], setup))
                return Usage();
        }
        std::string error;
        std::error_code ignored;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", ignored).string();
        if (!Standin::Install(home, setup, self, error))
            return Fail(error);
        return 0;
    }
    if (command == "run" && args.size() == 3) {
        Standin::Config config;
        std::string error;
        if (!home.LoadConfig(config, error))
            return Fail(error);
        std::optional<Standin::Scenario> scenario = Standin::Scenario::Load(config.scenario, error);
        if (!scenario)
            return Fail(config.scenario + ": " + error);
        return Standin::RunEmulator(home, config, std::move(*scenario));
    }
    if (command == "send" && args.size() > 3) {
        std::string line = args[3];
        for (std::size_t i = 4; i < args.size(); ++i)
            line += " " + args[i];
        const std::optional<std::string> answer = Standin::SendCommand(home, line);
        if (!answer)
            return Fail("no emulator answers in " + home.Folder().string());
        std::cout << *answer << "\n";
        return answer->starts_with("error") ? 1 : 0;
    }
    return Usage();
}
