#include "assistant/robot/BSManager.h"

#include "tests/assistant/robot/RobotTestSupport.h"
#include "tests/engine/ScratchFolder.h"

#include "engine/io/FileManager.h"
#include "engine/system/Process.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "platform/registry/RegKey.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stop_token>
#include <thread>

namespace {

using Platform::HKEY_LOCAL_MACHINE;
using Platform::RegKey;

constexpr const char* kEmulatorKey = "Software\\BlueStacks";
constexpr const char* kInstallDir = "/opt/emulator dir";

// Every program the manager starts, with the clock's time and the thread it was started on. The
// quit tool runs for as many polls as `quitPolls` says (-1: it never ends), and each of its polls
// calls `onQuitPoll`; a program named in `failing` cannot be started.
class RecordingLauncher : public IToolLauncher {
public:
    struct Launch {
        Tamsel::String program;
        Tamsel::String arguments;
        std::uint64_t atMs;
        std::thread::id thread;
    };

    std::unique_ptr<ILaunchedTool> Launch(const Tamsel::String& program, const Tamsel::String& arguments) override
    {
        std::lock_guard lock(mutex);
        launches.push_back({program, arguments, NowMs(), std::this_thread::get_id()});
        if (program.ends_with(failing.c_str()))
            return nullptr;
        if (program.ends_with("/HD-Quit.exe"))
            return std::make_unique<Tool>(quitPolls, onQuitPoll);
        return std::make_unique<Tool>(0, nullptr);
    }

    std::vector<struct Launch> Launches()
    {
        std::lock_guard lock(mutex);
        return launches;
    }

    int quitPolls = 0;
    std::function<void()> onQuitPoll;
    std::string failing = "\n";

private:
    class Tool : public ILaunchedTool {
    public:
        Tool(int polls, std::function<void()> onPoll) : m_polls(polls), m_onPoll(std::move(onPoll)) {}
        bool IsRunning() override
        {
            if (m_onPoll)
                m_onPoll();
            if (m_polls <= 0)
                return m_polls < 0;
            --m_polls;
            return true;
        }

    private:
        int m_polls;
        std::function<void()> m_onPoll;
    };

    static std::uint64_t NowMs() { return Tamsel::MonotonicMilliseconds(); }

    std::mutex mutex;
    std::vector<struct Launch> launches;
};

class BSManagerTest : public ::testing::Test {
protected:
    // The emulator's key with the values given; none: no key at all.
    void Install(const std::vector<std::pair<std::string, std::string>>& values)
    {
        RegKey key(HKEY_LOCAL_MACHINE, kEmulatorKey);
        ASSERT_TRUE(key.Create());
        for (const auto& [name, value] : values)
            ASSERT_TRUE(key.SetValue(name, value));
    }
    void InstallVersion(const std::string& version) { Install({{"InstallDir", kInstallDir}, {"Version", version}}); }

    BSManager& Manager()
    {
        if (!manager)
            manager = std::make_unique<BSManager>(SBSManagerSetup{&launcher, {}, programFolder});
        return *manager;
    }

    Tamsel::ManualClock clock;
    Tamsel::ScopedClock useClock{clock};
    Tamsel::ScopedLogCapture log;
    Platform::MemoryRegistryStore registry;
    Platform::ScopedRegistry useRegistry{registry};
    TestApplication app;
    RecordingLauncher launcher;
    Tamsel::String programFolder;
    std::unique_ptr<BSManager> manager;
};

TEST_F(BSManagerTest, ReadsTheVersionFromTheRegistryAndComparesItNumberByNumber)
{
    struct Case {
        const char* version; // nullptr: the key holds no "Version"
        bool known;
        bool right;
        bool newerThan09;
    };
    const Case cases[] = {
        {"0.8.10.3096", true, true, false},  {"0.8.9.9999", true, false, false}, {"0.10.0.1", true, true, true},
        {"0.9.0.0", true, true, false},      {"1.2.3", false, false, false},     {"0..8.10.3096", true, true, false},
        {" 0.8.10.3096+", true, true, false}, {"0.8.x.3096", true, false, false}, {nullptr, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version ? c.version : "(none)");
        Platform::MemoryRegistryStore fresh;
        Platform::ScopedRegistry useFresh(fresh);
        manager.reset();
        if (c.version)
            InstallVersion(c.version);
        else
            Install({{"InstallDir", kInstallDir}});
        BSManager& bs = Manager();
        EXPECT_EQ(bs.versionKnown, c.known);
        EXPECT_EQ(bs.IsRightVersionInstalled(), c.right);
        EXPECT_EQ(bs.IsVersionGreaterThan(0, 9, 0, 0), c.newerThan09);
        EXPECT_EQ(bs.GetVersionText(), c.version ? c.version : "NotFound, need 0.8.10.3096+");
        manager.reset();
    }

    // On the threshold exactly, it is neither lower nor higher.
    InstallVersion("0.8.10.3096");
    EXPECT_TRUE(Manager().IsVersion(0, 8, 10, 3096));
    EXPECT_FALSE(Manager().IsVersionLessThan(0, 8, 10, 3096));
    EXPECT_FALSE(Manager().IsVersionGreaterThan(0, 8, 10, 3096));
    EXPECT_TRUE(Manager().IsResolutionRight(800, 666));
    EXPECT_FALSE(Manager().IsResolutionRight(800, 600));
}

TEST_F(BSManagerTest, WithoutTheEmulatorKeyNothingIsKnownAndNothingIsStarted)
{
    BSManager& bs = Manager();
    EXPECT_FALSE(bs.versionKnown);
    EXPECT_EQ(bs.installDir,
              u"You have NOT installed the right version of BlueStacks. Quillfern will NOT work.");
    EXPECT_FALSE(bs.IsRightVersionInstalled());
    EXPECT_FALSE(bs.RestartBS(true, 3000, {}));
    EXPECT_FALSE(bs.SetFrameBufferSize(800, 666));
    EXPECT_TRUE(launcher.Launches().empty());
    // The program's own key is created even so.
    EXPECT_TRUE(RegKey(Platform::HKEY_CURRENT_USER, kProgramRegistryKey).Exists());
    EXPECT_FALSE(RegKey(HKEY_LOCAL_MACHINE, kEmulatorKey).Exists());
}

TEST_F(BSManagerTest, TheRenderModeIsReadOnlyAfterVersion09)
{
    RegKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\BlueStacks\\Guests\\Android\\Config").SetValue("GlRenderMode", 1u);
    for (const auto& [version, modeOne] : {std::pair{"0.9.0.0", false}, std::pair{"0.9.1.4053", true}}) {
        manager.reset();
        InstallVersion(version);
        EXPECT_EQ(Manager().IsGlRenderModeOne(), modeOne) << version;
    }
}

TEST_F(BSManagerTest, RestartStartsTheChosenClientAndAnOutOfRangeIndexTheOfficialOne)
{
    InstallVersion("0.9.1.4053");
    struct Case {
        std::int32_t client;
        const char* logText;
        const char* arguments;
    };
    const Case cases[] = {
        {0, "Starting Super Cell...", " Android com.supercell.clashofclans com.supercell.clashofclans.GameApp"},
        {3, "Starting uc(9you)...", " Android com.supercell.clashofclans.uc com.supercell.clashofclans.uc.GameApp"},
        {5, "Starting lenovo...",
         " Android com.supercell.clashofclans.lenovo com.lenovo.lsf.gamesdk.ui.WelcomeActivity"},
        {6, "Starting OPPO...",
         " Android com.supercell.clashofclans.nearme.gamecenter com.supercell.clashofclans.GameAppKunlun"},
        {9, "Starting huawei...", " Android com.supercell.clashofclans.huawei com.supercell.clashofclans.GameAppKunlun"},
        {12, "Starting Super Cell...", " Android com.supercell.clashofclans com.supercell.clashofclans.GameApp"},
        {-1, "Starting Super Cell...", " Android com.supercell.clashofclans com.supercell.clashofclans.GameApp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.client);
        app.gameClient = c.client;
        const std::size_t before = launcher.Launches().size();
        ASSERT_TRUE(Manager().RestartBS(true, 3000, {}));
        const auto launches = launcher.Launches();
        ASSERT_EQ(launches.size(), before + 2);
        EXPECT_EQ(launches[before].program, Tamsel::String(kInstallDir) + "/HD-Quit.exe");
        EXPECT_EQ(launches[before].arguments, "");
        EXPECT_EQ(launches[before + 1].program, Tamsel::String(kInstallDir) + "/HD-RunApp.exe");
        EXPECT_EQ(launches[before + 1].arguments, c.arguments);
        EXPECT_TRUE(log.Contains(c.logText, "Logic"));
    }

    ASSERT_TRUE(Manager().RestartBS(false, 3000, {}));
    const auto launches = launcher.Launches();
    EXPECT_EQ(launches.back().program, Tamsel::String(kInstallDir) + "/HD-StartLauncher.exe");
    EXPECT_EQ(launches.back().arguments, "");

    // The tool's command line as a process gets it: the folder with its blank stays one argument.
    const Tamsel::Vector<Tamsel::String> tokens = Tamsel::Process::TokenizeCommandLine(
        Tamsel::Process::QuoteArgument(launches[1].program) + " " + launches[1].arguments);
    EXPECT_EQ(tokens, (Tamsel::Vector<Tamsel::String>{Tamsel::String(kInstallDir) + "/HD-RunApp.exe", "Android",
                                                      "com.supercell.clashofclans",
                                                      "com.supercell.clashofclans.GameApp"}));
}

TEST_F(BSManagerTest, RestartWaitsForTheQuitToolInPollsThatCountLessThanTheySleep)
{
    InstallVersion("0.9.1.4053");
    struct Case {
        int quitPolls;
        std::int32_t timeoutMs;
        std::uint64_t waitedMs;
    };
    // Each 500 ms poll counts 300 ms: 3000 allows ten, and one more sleep follows the loop.
    const Case cases[] = {{0, 3000, 500}, {2, 3000, 1500}, {-1, 3000, 5500}, {-1, 300, 1000}, {-1, 0, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.quitPolls) + " polls, time-out " + std::to_string(c.timeoutMs));
        launcher.quitPolls = c.quitPolls;
        const std::size_t before = launcher.Launches().size();
        ASSERT_TRUE(Manager().RestartBS(false, c.timeoutMs, {}));
        const auto launches = launcher.Launches();
        ASSERT_EQ(launches.size(), before + 2);
        EXPECT_EQ(launches[before + 1].atMs - launches[before].atMs, c.waitedMs);
    }
}

// The program ends while a restart waits for a hung emulator to quit: the restart looks at the end
// after each poll, returns within one, and launches no tool that would start an emulator for a
// program that has gone; a restart asked once the end began launches nothing at all.
TEST_F(BSManagerTest, ARestartTheProgramsEndComesToStopsWithinAPollAndStartsNothing)
{
    InstallVersion("0.9.1.4053");
    launcher.quitPolls = -1;
    struct Case {
        const char* name;
        int endAtPoll; // 0: before the restart
        std::vector<std::string> launched;
    };
    const Case cases[] = {
        {"ended during the quit wait", 3, {"HD-Quit.exe"}},
        {"ended before", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::stop_source end;
        std::uint64_t endedAtMs = Tamsel::MonotonicMilliseconds();
        if (c.endAtPoll == 0)
            end.request_stop();
        int polls = 0;
        launcher.onQuitPoll = [&] {
            if (++polls != c.endAtPoll)
                return;
            end.request_stop();
            endedAtMs = Tamsel::MonotonicMilliseconds();
        };
        const std::size_t before = launcher.Launches().size();
        log.Clear();
        EXPECT_FALSE(Manager().RestartBS(true, 3000, end.get_token()));
        EXPECT_LE(Tamsel::MonotonicMilliseconds() - endedAtMs, 1000u);
        std::vector<std::string> launched;
        for (const auto& launch : launcher.Launches())
            launched.push_back(std::filesystem::path(launch.program).filename().string());
        launched.erase(launched.begin(), launched.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(launched, c.launched);
        EXPECT_TRUE(log.Contains("The program ends: BlueStacks is not started again.", "Logic"));
    }
}

TEST_F(BSManagerTest, RestartFailsWithALogLineWhenEitherToolCannotBeStarted)
{
    InstallVersion("0.9.1.4053");
    for (const char* failing : {"/HD-Quit.exe", "/HD-RunApp.exe", "/HD-StartLauncher.exe"}) {
        SCOPED_TRACE(failing);
        launcher.failing = failing;
        log.Clear();
        EXPECT_FALSE(Manager().RestartBS(std::string_view(failing) != "/HD-StartLauncher.exe", 3000, {}));
        EXPECT_TRUE(log.Contains("Can NOT start BlueStacks!", "Logic"));
    }
    // The real launcher, with no such program.
    manager.reset();
    InstallVersion("0.9.1.4053");
    BSManager real(SBSManagerSetup{});
    EXPECT_FALSE(real.RestartBS(false, 300, {}));
}

// The tools a restart starts are reaped once they have ended, whether the restart waited for them
// (the quit tool) or let them go at once (the tools that start the emulator): restarts leave no
// zombies behind.
TEST_F(BSManagerTest, RestartsLeaveNoZombieTools)
{
    ScratchFolder tools;
    for (const char* tool : {"HD-Quit.exe", "HD-RunApp.exe", "HD-StartLauncher.exe"}) {
        tools.Write(tool, "#!/bin/sh\necho $$ >> \"$0.pids\"\n");
        std::filesystem::permissions(tools / tool, std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
    }
    const std::string folder = tools.Dir();
    Install({{"InstallDir", folder.substr(0, folder.size() - 1)}, {"Version", "0.9.1.4053"}});
    BSManager real(SBSManagerSetup{});
    constexpr int kRestarts = 10;
    for (int restart = 0; restart < kRestarts; ++restart)
        ASSERT_TRUE(real.RestartBS(restart % 2 == 0, 3000, {}));

    const auto started = [&] {
        std::vector<std::string> pids;
        for (const char* tool : {"HD-Quit.exe", "HD-RunApp.exe", "HD-StartLauncher.exe"}) {
            std::istringstream lines(ScratchFolder::Read(tools / (std::string(tool) + ".pids")));
            for (std::string pid; std::getline(lines, pid);)
                pids.push_back(pid);
        }
        return pids;
    };
    // A zombie keeps its entry under /proc until it is reaped.
    EXPECT_TRUE(Eventually([&] {
        const std::vector<std::string> pids = started();
        return pids.size() == 2 * kRestarts && std::none_of(pids.begin(), pids.end(), [](const std::string& pid) {
                   return std::filesystem::exists("/proc/" + pid);
               });
    }));
}

TEST_F(BSManagerTest, FrameBufferSizeWritesSevenValuesOnlyWhereTheEmulatorHasThem)
{
    InstallVersion("0.9.1.4053");
    EXPECT_FALSE(Manager().SetFrameBufferSize(1024, 768)) << "no frame-buffer key";

    const RegKey frameBuffer(HKEY_LOCAL_MACHINE, "Software\\BlueStacks\\Guests\\Android\\FrameBuffer\\0");
    RegKey(frameBuffer).SetValue("FullScreen", 1u);
    ASSERT_TRUE(Manager().SetFrameBufferSize(1024, 768));
    const std::pair<const char*, std::uint32_t> expected[] = {
        {"FullScreen", 0},     {"Width", 1024},      {"Height", 768},      {"WindowWidth", 1024},
        {"WindowHeight", 768}, {"GuestWidth", 1024}, {"GuestHeight", 768},
    };
    for (const auto& [name, value] : expected) {
        std::uint32_t stored = 99;
        EXPECT_TRUE(frameBuffer.QueryValue(name, stored)) << name;
        EXPECT_EQ(stored, value) << name;
    }
}

TEST_F(BSManagerTest, AnApkPathWithBlanksAndQuotesReachesTheInstallerAsOneArgument)
{
    InstallVersion("0.9.1.4053");
    const Tamsel::WString path = u"/home/p/my \"best\" game's v1.apk";
    Manager().InstallApk(path);
    const auto launches = launcher.Launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, Tamsel::String(kInstallDir) + "/HD-ApkHandler.exe");
    const Tamsel::Vector<Tamsel::String> tokens = Tamsel::Process::TokenizeCommandLine(launches[0].arguments);
    EXPECT_EQ(tokens, (Tamsel::Vector<Tamsel::String>{"/home/p/my \"best\" game's v1.apk"}));
}

class BSManagerKeyMappingTest : public BSManagerTest {
protected:
    void SetUp() override
    {
        home.Write("data/keyMapping.cfg", "keys");
        std::filesystem::create_directories(home / "emu/BlueStacks/UserData/InputMapper");
        programFolder = home.Dir().c_str();
        Install({{"InstallDir", kInstallDir}, {"Version", "0.9.1.4053"}, {"UserDefinedDir", home / "emu/"}});
    }

    std::vector<std::string> Mapped() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(home / "emu/BlueStacks/UserData/InputMapper"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchFolder home;
};

TEST_F(BSManagerKeyMappingTest, EveryClientGetsItsFileOnceAndTheSharedRootNeverChanges)
{
    // Whatever root other threads read their data files under, the copies leave it alone.
    Tamsel::OSFileSystem& files = Tamsel::FileManager::GetInstance().GetOSFileSystem();
    const Tamsel::String previousRoot = files.GetRootPath();
    const Tamsel::String root = (home / "other-data/").c_str();
    files.SetRootPath(root);

    Manager().CopyKeyMappingFiles();
    const std::vector<std::string> expected = {
        "com.supercell.clashofclans.anzhi.cfg",   "com.supercell.clashofclans.baidu.cfg",
        "com.supercell.clashofclans.cfg",         "com.supercell.clashofclans.huawei.cfg",
        "com.supercell.clashofclans.kunlun.cfg",  "com.supercell.clashofclans.lenovo.cfg",
        "com.supercell.clashofclans.nearme.gamecenter.cfg", "com.supercell.clashofclans.qihoo.cfg",
        "com.supercell.clashofclans.uc.cfg",      "com.supercell.clashofclans.wdj.cfg",
    };
    EXPECT_EQ(Mapped(), expected);
    EXPECT_TRUE(log.Contains("Copy key mapping file: com.supercell.clashofclans.huawei.cfg"));
    EXPECT_EQ(files.GetRootPath(), root);

    log.Clear();
    Manager().CopyKeyMappingFiles();
    Manager().CopyKeyMappingFile(6, true);
    EXPECT_FALSE(log.Contains("Copy key mapping file"));
    EXPECT_TRUE(launcher.Launches().empty());
    EXPECT_EQ(files.GetRootPath(), root);
    files.SetRootPath(previousRoot);
}

TEST_F(BSManagerKeyMappingTest, AFailedCopyIsLoggedAndAMissingFolderSettingCopiesNothing)
{
    std::filesystem::remove(home / "data/keyMapping.cfg");
    Manager().CopyKeyMappingFile(2, true);
    EXPECT_TRUE(log.Contains("Copy key mapping file failed!", "Logic"));
    EXPECT_TRUE(Mapped().empty());
    EXPECT_TRUE(launcher.Launches().empty());

    manager.reset();
    Platform::MemoryRegistryStore noFolder;
    Platform::ScopedRegistry useNoFolder(noFolder);
    InstallVersion("0.9.1.4053");
    home.Write("data/keyMapping.cfg", "keys");
    Manager().CopyKeyMappingFiles();
    EXPECT_TRUE(Mapped().empty());
    manager.reset();
}

// The main window copies the file when the player picks another client; the restart that follows
// takes seconds, so it must not run on the caller's thread.
class BSManagerRestartAfterCopyTest : public RobotTest {
protected:
    ScratchFolder home;
    Platform::MemoryRegistryStore registry;
    Platform::ScopedRegistry useRegistry{registry};
    RecordingLauncher launcher;
};

TEST_F(BSManagerRestartAfterCopyTest, ACopiedFileRestartsTheEmulatorWithoutTheGameOnAnotherThread)
{
    home.Write("data/keyMapping.cfg", "keys");
    std::filesystem::create_directories(home / "emu/BlueStacks/UserData/InputMapper");
    RegKey key(HKEY_LOCAL_MACHINE, kEmulatorKey);
    key.SetValue("InstallDir", kInstallDir);
    key.SetValue("Version", "0.9.1.4053");
    key.SetValue("UserDefinedDir", home / "emu/");
    BSManager manager(SBSManagerSetup{&launcher, {}, Tamsel::String(home.Dir().c_str())});
    SRobotSetup setup = MakeSetup();
    setup.emulator = &manager;
    CreateRobot(std::move(setup));

    manager.CopyKeyMappingFile(4, true);
    EXPECT_TRUE(std::filesystem::exists(home / "emu/BlueStacks/UserData/InputMapper/com.supercell.clashofclans.baidu.cfg"));
    EXPECT_TRUE(log.Contains("Key mapping file copied, restarting BlueStacks...", "Logic"));
    for (int i = 0; i < 2000 && launcher.Launches().size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto launches = launcher.Launches();
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[1].program, Tamsel::String(kInstallDir) + "/HD-StartLauncher.exe");
    for (const auto& launch : launches)
        EXPECT_NE(launch.thread, std::this_thread::get_id());
    robot.reset();
}

} // namespace
