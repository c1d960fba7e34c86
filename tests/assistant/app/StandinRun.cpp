#include "tests/assistant/app/StandinRun.h"

#include "tests/assistant/app/PlayingProgram.h"
#include "tests/engine/RunProgram.h"

#include "engine/io/FileManager.h"
#include "engine/system/Process.h"

#include <wx/app.h>
#include <wx/ribbon/toolbar.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace {

using PlayingProgram::ToolBarWith;

// Before anything of the run writes into them (the watch of its processor waits writes into the run
// folder from the start).
bool MakeFolders(std::initializer_list<std::filesystem::path> folders)
{
    for (const std::filesystem::path& folder : folders)
        std::filesystem::create_directories(folder);
    return true;
}

} // namespace

// The home, registry and working folder the program runs in, and the guard that ends it: made
// after them, so that the program's exit still writes into the run's home.
struct StandinRun::ProgramPlace {
    explicit ProgramPlace(const std::filesystem::path& home)
        : useHome("QUILLFERN_HOME", home.string()), registry(home / "registry.ini"), useRegistry(registry),
          inHome(home)
    {
    }
    ~ProgramPlace()
    {
        if (!App().GetServices())
            return;
        if (GUIFrameMain* frame = App().GetMainFrame())
            GuiTest::DestroyWindow{}(frame);
        App().OnExit();
    }

    ScopedEnvironment useHome;
    Platform::FileRegistryStore registry;
    Platform::ScopedRegistry useRegistry;
    GuiTest::ScopedWorkingDirectory inHome;
};

StandinRun::StandinRun(std::filesystem::path runFolder, double scale)
    : StandinRun(runFolder, scale, runFolder / "runtime")
{
}

StandinRun::StandinRun(std::filesystem::path runFolder, double scale, const std::filesystem::path& runtime)
    : run(std::move(runFolder)), timeScale(scale),
      m_foldersMade(MakeFolders({run, runtime})),
      m_waits(run, run / "cpu-waits.log"), m_useRuntime("XDG_RUNTIME_DIR", runtime.string()),
      m_silentAudio("SDL_AUDIODRIVER", "dummy"),
      m_fasterStandins("QUILLFERN_TIME_SCALE", std::to_string(scale)), m_fasterClock(scale), m_useClock(m_fasterClock)
{
}

StandinRun::~StandinRun()
{
    EndProgram();
    if (m_standinsStarted)
        _Standins("stop");
}

bool StandinRun::StartStandins()
{
    m_standinsStarted = true;
    return _Standins("start") == 0;
}

bool StandinRun::OpenProgram()
{
    m_program = std::make_unique<ProgramPlace>(home);
    return App().OnInit() && App().GetMainFrame();
}

bool StandinRun::PressStartStop() const
{
    wxRibbonToolBar* robotTools = ToolBarWith(App().GetMainFrame(), ID_RIBBON_START_STOP);
    if (!robotTools)
        return false;
    wxRibbonToolBarEvent press(wxEVT_RIBBONTOOLBAR_CLICKED, ID_RIBBON_START_STOP, robotTools);
    press.SetEventObject(robotTools);
    robotTools->ProcessWindowEvent(press);
    return true;
}

bool StandinRun::StartProgram()
{
    return OpenProgram() && PressStartStop() && TheRobot().thinking;
}

bool StandinRun::RegisterAndLogIn(const char* account, const char* password)
{
    PlayingProgram::Register(*App().GetMainFrame(), account, password);
    return PlayUntil([&] { return LoggedIn(); }, RealTime(std::chrono::minutes(10)));
}

bool StandinRun::LoggedIn() const
{
    // The robot's session state: 3 is logged in.
    return TheRobot().serverState == 3;
}

void StandinRun::EndProgram()
{
    m_program.reset();
}

QuillfernApp& StandinRun::App()
{
    return *static_cast<QuillfernApp*>(wxApp::GetInstance());
}

Robot& StandinRun::TheRobot() const
{
    return *App().GetServices()->robot;
}

std::filesystem::path StandinRun::HistoryFolder()
{
    return std::filesystem::path(Tamsel::FileManager::GetInstance().GetCurrentDir().c_str()) / "CombatHistory";
}

bool StandinRun::PlayUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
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

void StandinRun::PlayFor(std::chrono::milliseconds gameTime) const
{
    const auto until = std::chrono::steady_clock::now() + RealTime(gameTime);
    PlayUntil([&] { return std::chrono::steady_clock::now() >= until; }, RealTime(gameTime) * 2);
}

std::chrono::milliseconds StandinRun::RealTime(std::chrono::milliseconds gameTime) const
{
    return std::chrono::milliseconds(static_cast<std::int64_t>(static_cast<double>(gameTime.count()) / timeScale));
}

std::string StandinRun::EmulatorLog() const
{
    return ReadWhole(run / "emulator/input.log");
}

std::string StandinRun::EmulatorLogSince(std::size_t from) const
{
    std::ifstream file(run / "emulator/input.log", std::ios::binary);
    file.seekg(static_cast<std::streamoff>(from));
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string StandinRun::ScreensShown() const
{
    std::istringstream log(EmulatorLog());
    std::string screens;
    for (std::string line; std::getline(log, line);)
        if (line.starts_with("screen ") || line == "hook installed" || line.starts_with("fault "))
            screens += line + "\n";
    return screens;
}

std::string StandinRun::CurrentScreen() const
{
    const std::string log = EmulatorLog();
    const std::size_t last = log.rfind("\nscreen ");
    if (last == std::string::npos)
        return {};
    const std::size_t name = last + 8;
    return log.substr(name, log.find('\n', name) - name);
}

std::string StandinRun::ServerOutput() const
{
    return ReadWhole(run / "server/output");
}

int StandinRun::SendToEmulator(const std::string& words) const
{
    const std::string emulator = std::string(QUILLFERN_BUILD_FOLDER) + "/tools/standin-emulator/standin-emulator";
    std::vector<std::string> arguments{"send", "--home", (run / "emulator").string()};
    std::istringstream split(words);
    for (std::string word; split >> word;)
        arguments.push_back(word);
    return RunToEnd(emulator, arguments);
}

bool StandinRun::SendToServer(const std::string& command) const
{
    // The script keeps a writer on the server's input, so opening it does not wait for a reader.
    std::ofstream input(run / "server/input");
    input << command << std::endl;
    return static_cast<bool>(input);
}

int StandinRun::_Standins(const char* command) const
{
    return PlayingProgram::Standins(QUILLFERN_GUI_TEST_SOURCE_DIR, QUILLFERN_BUILD_FOLDER, command, run);
}

std::optional<std::string> Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? std::optional<std::string>(value) : std::nullopt;
}

std::size_t CountLines(std::string_view text, std::string_view line, std::size_t from)
{
    std::size_t count = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        if (text.substr(from, end - from) == line)
            ++count;
        from = end + 1;
    }
    return count;
}

std::string ReadWhole(const std::filesystem::path& path)
{
    // A file under /proc fails its read once its process has ended (ESRCH): such a file reads as empty.
    try {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return {};
    }
}
