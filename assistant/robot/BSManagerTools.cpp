// The emulator's tools: restarting it, installing an APK, and its key-mapping files.
#include "assistant/robot/BSManager.h"

#include "assistant/robot/Robot.h"
#include "assistant/settings/ApplicationServices.h"
#include "engine/core/Clock.h"
#include "engine/io/FileManager.h"
#include "engine/log/Logging.h"
#include "engine/system/Process.h"
#include "engine/text/PrintableBytes.h"
#include "engine/text/StringUtil.h"

namespace {

constexpr const char* kApkTool = "/HD-ApkHandler.exe";
constexpr const char* kInputMapperFolder = "BlueStacks/UserData/InputMapper/";
constexpr const char* kKeyMappingSource = "data/keyMapping.cfg";
// The quit tool is polled every 500 ms, and each poll counts as 300 ms against the time-out: a
// time-out of 3000 allows ten polls, five seconds. Kept as the emulator's users know it.
constexpr std::uint32_t kQuitPollMs = 500;
constexpr std::int32_t kQuitPollCountsMs = 300;
constexpr std::int32_t kRestartAfterCopyTimeoutMs = 3000;

const SGameClient kGameClients[kGameClientCount] = {
    {"Starting Super Cell...", "com.supercell.clashofclans", "com.supercell.clashofclans.GameApp"},
    {"Starting wdj(guopan)...", "com.supercell.clashofclans.wdj", "com.supercell.clashofclans.GameAppKunlun"},
    {"Starting kunlun...", "com.supercell.clashofclans.kunlun", "com.supercell.clashofclans.GameAppKunlun"},
    {"Starting uc(9you)...", "com.supercell.clashofclans.uc", "com.supercell.clashofclans.uc.GameApp"},
    {"Starting baidu...", "com.supercell.clashofclans.baidu", "com.supercell.clashofclans.GameAppKunlun"},
    {"Starting lenovo...", "com.supercell.clashofclans.lenovo", "com.lenovo.lsf.gamesdk.ui.WelcomeActivity"},
    {"Starting OPPO...", "com.supercell.clashofclans.nearme.gamecenter", "com.supercell.clashofclans.GameAppKunlun"},
    {"Starting 360...", "com.supercell.clashofclans.qihoo", "com.supercell.clashofclans.GameAppKunlun"},
    {"Starting anzhi...", "com.supercell.clashofclans.anzhi", "com.supercell.clashofclans.GameAppKunlun"},
    {"Starting huawei...", "com.supercell.clashofclans.huawei", "com.supercell.clashofclans.GameAppKunlun"},
};

// A started tool; when its caller lets it go, the reaper takes it over.
class LaunchedProcess final : public ILaunchedTool {
public:
    LaunchedProcess(std::unique_ptr<Tamsel::Process> process, std::shared_ptr<Tamsel::ProcessReaper> reaper)
        : m_process(std::move(process)), m_reaper(std::move(reaper))
    {
    }
    ~LaunchedProcess() override { m_reaper->Adopt(std::move(m_process)); }
    bool IsRunning() override { return m_process->IsRunning(); }

private:
    std::unique_ptr<Tamsel::Process> m_process;
    std::shared_ptr<Tamsel::ProcessReaper> m_reaper;
};

// Sleeps one poll of the wait for the quit tool; whether the program's end was asked by then.
bool EndedAfterPoll(const std::stop_token& end)
{
    Tamsel::SleepMilliseconds(kQuitPollMs);
    return end.stop_requested();
}

// A program that ends starts no emulator: one that its tool started once the old one quit would
// outlive the program that asked for it. False, for the restart.
bool StartsNothingAtTheEnd()
{
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "The program ends: BlueStacks is not started again.");
    return false;
}

} // namespace

std::unique_ptr<ILaunchedTool> ProcessToolLauncher::Launch(const Tamsel::String& program,
                                                           const Tamsel::String& arguments)
{
    auto process = std::make_unique<Tamsel::Process>();
    if (!process->Launch(Tamsel::Process::QuoteArgument(program), arguments, ""))
        return nullptr;
    return std::make_unique<LaunchedProcess>(std::move(process), m_reaper);
}

const SGameClient& GameClientOf(std::int32_t index)
{
    return kGameClients[index >= 1 && index < kGameClientCount ? index : 0];
}

Tamsel::String BSManager::_ToolPath(const Tamsel::String& tool) const
{
    Tamsel::String folder;
    Tamsel::StringUtil::WideToAnsi(installDir, folder);
    return folder + tool;
}

std::unique_ptr<ILaunchedTool> BSManager::_Launch(const Tamsel::String& program, const Tamsel::String& arguments)
{
    IToolLauncher& launcher = m_setup.launcher ? *m_setup.launcher : m_processLauncher;
    std::unique_ptr<ILaunchedTool> launched = launcher.Launch(program, arguments);
    if (!launched)
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Can not start " << Tamsel::PrintableBytes(program));
    return launched;
}

bool BSManager::RestartBS(bool withGame, std::int32_t timeoutMs, std::stop_token end)
{
    if (!versionKnown)
        return false;
    if (end.stop_requested())
        return StartsNothingAtTheEnd();
    const std::unique_ptr<ILaunchedTool> quit = _Launch(_ToolPath(quitTool), "");
    if (!quit) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_ERROR, "Can NOT start BlueStacks!");
        return false;
    }
    bool ended = false;
    for (std::int32_t counted = 0; !ended && counted < timeoutMs && quit->IsRunning(); counted += kQuitPollCountsMs)
        ended = EndedAfterPoll(end);
    if (ended || EndedAfterPoll(end))
        return StartsNothingAtTheEnd();
    // A hung emulator quits only once it runs again, and the new one starts after it: a restart
    // that takes long says why.
    if (quit->IsRunning())
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "BlueStacks has not quit yet.");

    std::unique_ptr<ILaunchedTool> started;
    if (withGame) {
        const ApplicationServices* app = ApplicationServices::getSingletonPtr();
        const SGameClient& client = GameClientOf(app ? app->gameClient.load() : 0);
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, client.logText);
        started = _Launch(_ToolPath(runAppTool),
                          Tamsel::String(" Android ") + client.package + " " + client.activity);
    } else {
        started = _Launch(_ToolPath(startLauncherTool), "");
    }
    if (!started) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_ERROR, "Can NOT start BlueStacks!");
        return false;
    }
    return true;
}

void BSManager::InstallApk(const Tamsel::WString& apkPath)
{
    Tamsel::String path;
    Tamsel::StringUtil::WideToAnsi(apkPath, path);
    // The path travels as one argument, whatever blanks or quotes it holds.
    _Launch(_ToolPath(kApkTool), Tamsel::Process::QuoteArgument(path));
}

Tamsel::String BSManager::_Explicit(const Tamsel::String& name) const
{
    if (!name.empty() && name.front() == '/')
        return name;
    return (m_setup.programFolder.empty() ? Tamsel::FileManager::GetInstance().GetCurrentDir() : m_setup.programFolder) +
           name;
}

BSManager::ECopy BSManager::_CopyKeyMapping(std::int32_t client, const char* logName)
{
    const Tamsel::String folder = _Explicit(userDefinedDir + kInputMapperFolder);
    const Tamsel::String file = Tamsel::String(GameClientOf(client).package) + ".cfg";
    Tamsel::OSFileSystem& files = Tamsel::FileManager::GetInstance().GetOSFileSystem();
    if (files.Exists(folder + file))
        return ECopy::ePresent;
    TLOG(logName ? Tamsel::FindLog(logName) : Tamsel::FindDefaultLog(), Tamsel::LOG_LEVEL_DEBUG,
         "Copy key mapping file: " << file);
    // Whole paths on both sides: other threads read data files through the same file system, so
    // its root stays as it is.
    if (!files.Copy(_Explicit(kKeyMappingSource), folder + file)) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_ERROR, "Copy key mapping file failed!");
        return ECopy::eFailed;
    }
    return ECopy::eCopied;
}

void BSManager::CopyKeyMappingFile(std::int32_t client, bool restartWhenCopied)
{
    if (userDefinedDir.empty())
        return;
    if (_CopyKeyMapping(client, "Logic") != ECopy::eCopied || !restartWhenCopied)
        return;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Key mapping file copied, restarting BlueStacks...");
    // Called from the main window: the restart takes seconds, so it runs on a thread of its own.
    if (Robot* robot = Robot::getSingletonPtr())
        robot->RestartBSInBackground(false, kRestartAfterCopyTimeoutMs);
}

void BSManager::CopyKeyMappingFiles()
{
    if (userDefinedDir.empty())
        return;
    for (std::int32_t client = 0; client < kGameClientCount; ++client)
        _CopyKeyMapping(client, nullptr);
}
