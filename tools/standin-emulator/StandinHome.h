#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The stand-in emulator keeps everything under a home folder of its own, so that several run side
// by side (one per test):
//   install/                      the four tools, the emulator's "InstallDir"
//   user/                         the emulator's "UserDefinedDir"; key-mapping files go below it
//   standin.json                  what `install` chose (Config)
//   control.sock                  where the running emulator takes the tools' commands
//   input.log                     every input the emulator received, one line each
//   journal.log                   the game's record of what the player did (game/GameJournal.h)
//   tools.lock                    held by the tool that quits or starts the emulator (ToolTurn)
namespace Standin {

// The faults the emulator can play. Crash and disconnect happen at the next screenshot request; a
// refused hook turns every installation away; a white screen keeps the game's clouds from clearing,
// a slow search keeps them for long, and the clouds may show the result screen's buttons. A dialog
// over the base comes once, over the next base of a search that stays shown (or its battle), and
// ends with the fault: a tap on it takes the game back to the village.
// The scenario's events (an abnormal dialog, an attack on the village) are called up by name too.
enum class EFault {
    eNoAnswer, eWrongFrameSize, eBogusHeader, eCrash, eDisconnect, eHangOnQuit, eNoHeartBeat, eRefuseHook, eWhiteScreen,
    eLaggingFrames, eSlowSearch, eButtonsOnClouds, eDialogOverBase
};
// How late a lagging frame comes: the hook answers a screenshot this many engine-clock milliseconds
// after it was asked for, with the frame of that moment.
inline constexpr std::int32_t kLaggingFrameMs = 400;
std::optional<EFault> FaultNamed(const std::string& name);
const char* FaultName(EFault fault);

struct Config {
    std::string emulator;          // the emulator program the tools start
    std::string scenario;          // the scenario file
    std::int32_t hookDelayMs = 1000; // engine-clock time between the hook's install and its connect
    std::int32_t lifetimeSeconds = 600; // real seconds after which a forgotten emulator ends itself
    std::set<EFault> faults;       // played from the start
    std::uint32_t seed = 1;        // of the game behind the screens
    bool english = false;          // the game's language: English, else Chinese
    bool christmas = false;        // the game's Christmas look
};

class Home {
public:
    explicit Home(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    // The home of a tool in its install folder.
    static Home OfTool(const std::filesystem::path& toolPath) { return Home(toolPath.parent_path().parent_path()); }

    const std::filesystem::path& Folder() const { return m_folder; }
    std::filesystem::path InstallFolder() const { return m_folder / "install"; }
    std::filesystem::path UserFolder() const { return m_folder / "user"; }
    std::filesystem::path InputMapperFolder() const { return UserFolder() / "BlueStacks/UserData/InputMapper"; }
    std::filesystem::path ConfigFile() const { return m_folder / "standin.json"; }
    std::filesystem::path ControlSocket() const { return m_folder / "control.sock"; }
    std::filesystem::path InputLog() const { return m_folder / "input.log"; }
    std::filesystem::path Journal() const { return m_folder / "journal.log"; }
    std::filesystem::path ToolsLock() const { return m_folder / "tools.lock"; }

    // False with the reason in `error`.
    bool LoadConfig(Config& config, std::string& error) const;
    bool SaveConfig(const Config& config, std::string& error) const;

private:
    std::filesystem::path m_folder;
};

// Sends one command line to the running emulator and returns its answer line; none when no emulator
// answers.
std::optional<std::string> SendCommand(const Home& home, const std::string& command);

enum class EQuit { eNoneRuns, eGone, eStillRuns };
// Tells the running emulator to quit and waits for it to close the link, which it does when it ends:
// up to `waitMs` of engine-clock time after its answer. An emulator that takes the command and does
// not answer (stopped, or kept from a processor) is waited for as long, and no less than for any
// answer: it quits once it runs again, and until then it still runs.
EQuit Quit(const Home& home, std::int32_t waitMs);

// A tool's turn with the emulator of a home, from its construction (which waits for the tool before
// to end its turn) to its destruction: a start never runs beside another start, nor beside a quit,
// so one emulator runs at a time and a quit reaches the emulator started before it.
class ToolTurn {
public:
    explicit ToolTurn(const Home& home);
    ~ToolTurn();
    ToolTurn(const ToolTurn&) = delete;
    ToolTurn& operator=(const ToolTurn&) = delete;

private:
    int m_fd = -1;
};
// Starts the emulator (Config::emulator) when none answers and waits until it takes commands.
bool EnsureRunning(const Home& home, std::string& error);

} // namespace Standin
