#include "tests/tools/standin-emulator/StandinTestSupport.h"

#include "engine/system/SharedMemory.h"
#include "platform/hook/CTaksiShared.h"
#include "platform/hook/HookChannel.h"
#include "platform/hook/HookFrame.h"
#include "platform/hook/HookServer.h"
#include "platform/window/WindowSystem.h"
#include "tests/tools/standin-emulator/GameJournalReading.h"
#include "tools/datagen/SceneCatalog.h"

#include <gmock/gmock.h>

#include <atomic>
#include <csignal>
#include <thread>

namespace {

using namespace Platform;

constexpr const char16_t* kTitle = u"BlueStacks App Player";

TEST_F(StandinTest, TheToolsStartAndQuitTheEmulatorWhoseWindowIsSizedByTheRegistry)
{
    Install({"--size", "800x600"});
    EXPECT_EQ(Tool("HD-Quit.exe"), 0) << "nothing runs: the quit tool ends at once";
    EXPECT_EQ(FindWindowW(nullptr, kTitle), nullptr);

    ASSERT_EQ(Tool("HD-StartLauncher.exe"), 0);
    HWND window = FindWindowW(nullptr, kTitle);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    RECT client;
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.Width(), 800);
    EXPECT_EQ(client.Height(), 600);
    std::uint32_t processId = 0;
    EXPECT_NE(GetWindowThreadProcessId(window, &processId), 0u);
    EXPECT_NE(processId, static_cast<std::uint32_t>(::getpid()));
    EXPECT_EQ(SendCommand("screen"), "desktop");

    EXPECT_EQ(Tool("HD-RunApp.exe", {"Android", "com.supercell.clashofclans.uc", "com.supercell.clashofclans.uc.GameApp"}), 0);
    // The loading screen lasts 400 ms at the test's time scale: a slow answer may find the village.
    EXPECT_THAT(SendCommand("screen"), ::testing::AnyOf("loading", "village_near"));
    EXPECT_EQ(Tool("HD-RunApp.exe", {"com.supercell.clashofclans"}), 1);

    // A path with blanks and quotes reaches the installer whole.
    const std::string apk = "/home/p/my \"best\" game's v1.apk";
    EXPECT_EQ(Tool("HD-ApkHandler.exe", {apk}), 0);
    EXPECT_TRUE(Logged("command apk " + apk));
    EXPECT_EQ(Tool("HD-ApkHandler.exe", {"/home/p/my", "v1.apk"}), 1);

    ASSERT_TRUE(PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MakePointLParam(10, 20)));
    ASSERT_TRUE(PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0));
    ASSERT_TRUE(PostMessageW(window, WM_MOUSEWHEEL, MakeWheelWParam(-WHEEL_DELTA, MK_CONTROL), MakePointLParam(400, 300)));
    EXPECT_TRUE(Eventually([&] { return Logged("wheel -120 400,300"); }));
    EXPECT_TRUE(Logged("button-down left 10,20"));
    EXPECT_TRUE(Logged("key-down 40"));

    EXPECT_EQ(Tool("HD-Quit.exe"), 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(SendCommand("screen"), "(no answer)");
}

TEST_F(StandinTest, AnEmulatorThatHangsOnQuitKeepsItsQuitToolWaiting)
{
    Install({"--fault", "hang-on-quit"});
    ASSERT_EQ(Tool("HD-StartLauncher.exe"), 0);
    EXPECT_EQ(Tool("HD-Quit.exe"), 1);
    EXPECT_NE(FindWindowW(nullptr, kTitle), nullptr);
    EXPECT_EQ(SendCommand("screen"), "desktop");
}

// The PIDs of the emulators started in the home, in the order their input log names them.
std::vector<pid_t> StartedEmulators(const std::vector<std::string>& inputLog)
{
    std::vector<pid_t> pids;
    for (const std::string& line : inputLog) {
        if (line.starts_with("started "))
            pids.push_back(static_cast<pid_t>(std::stol(line.substr(8))));
    }
    return pids;
}

// The tools of a restart overlap those of the one before on a loaded machine, where the emulator is
// slow to start: its quit comes while the start before is still starting the emulator, and its start
// follows. They take turns: the quit waits for that emulator and quits it, and the start after it
// starts the one emulator that runs then.
TEST_F(StandinTest, AQuitThatComesWhileAStartIsStillStartingTheEmulatorQuitsThatOne)
{
    Install();
    Standin::Config config;
    std::string error;
    ASSERT_TRUE(emulator.LoadConfig(config, error)) << error;
    folder.Write("slow-emulator", "#!/bin/sh\nsleep 1\nexec '" + config.emulator + "' \"$@\"\n");
    std::filesystem::permissions(folder / "slow-emulator", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    config.emulator = folder / "slow-emulator";
    ASSERT_TRUE(emulator.SaveConfig(config, error)) << error;

    Tamsel::Process start;
    ASSERT_TRUE(start.Launch(Tamsel::Process::QuoteArgument((emulator.InstallFolder() / "HD-StartLauncher.exe").c_str()),
                             "", "", Tamsel::Process::StandardStreams::Shared));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Tool("HD-Quit.exe"), 0);
    EXPECT_EQ(start.Wait(), 0);
    EXPECT_EQ(Tool("HD-StartLauncher.exe"), 0);

    std::vector<std::string> events;
    for (const std::string& line : InputLog()) {
        if (line.starts_with("started ") || line == "quit")
            events.push_back(line.substr(0, line.find(' ')));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"started", "quit", "started"}));
    EXPECT_EQ(Platform::GetWindowSystem().ListWindows().size(), 1u) << "one emulator runs";
}

// A stopped emulator takes the quit but cannot answer it: the quit tool waits for it, and says it did
// not quit when it never ran again in that time. The emulator quits once it runs again.
TEST_F(StandinTest, AQuitThatAStoppedEmulatorNeverAnswersFailsAndTheEmulatorQuitsOnceItRuns)
{
    Install();
    ASSERT_EQ(Tool("HD-StartLauncher.exe"), 0);
    const std::vector<pid_t> started = StartedEmulators(InputLog());
    ASSERT_EQ(started.size(), 1u);
    const pid_t pid = started.front();
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    struct Resume {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{pid};

    EXPECT_EQ(Tool("HD-Quit.exe"), 1);
    EXPECT_FALSE(Logged("quit"));
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    EXPECT_TRUE(Eventually([&] { return Logged("quit"); }));
}

// The robot's end of the hook, played by the test: what came back from the emulator side.
class HookNotices : public IHookServerNotify {
public:
    void OnClientConnected() override { connected = true; }
    void OnClientDisconnected() override { connected = false; }
    void OnResponseHeartBeat() override { ++heartBeats; }
    void OnScreenshotOK(bool success, HBITMAP, std::int32_t, std::uint64_t, std::int64_t) override { answers.push_back(success); }
    void OnRecordDone(std::int32_t, std::int32_t) override {}

    bool connected = false;
    int heartBeats = 0;
    std::vector<bool> answers;
};

class StandinHookTest : public StandinTest {
protected:
    void SetUp() override
    {
        Install({"--hook-delay-ms", "200"});
        ASSERT_EQ(Tool("HD-StartLauncher.exe"), 0);
        ASSERT_EQ(block.Create(HookChannel::SharedBlockName(name), kHookBlockSize), 0);
        ASSERT_TRUE(server.Start());
        window = FindWindowW(nullptr, kTitle);
        std::uint32_t processId = 0;
        const std::uint32_t threadId = GetWindowThreadProcessId(window, &processId);
        ASSERT_TRUE(sg_Shared.HookCBT_Install(window, threadId, processId, true));
        ASSERT_TRUE(Until([&] { return notices.connected; }));
    }
    void TearDown() override
    {
        sg_Shared.DestroyShared();
        server.Stop();
    }

    // Serves the hook until the condition holds; false after the bound.
    bool Until(const std::function<bool()>& condition, std::chrono::milliseconds bound = std::chrono::seconds(30))
    {
        const auto giveUp = std::chrono::steady_clock::now() + bound;
        for (server.Update(); !condition(); server.Update()) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    SHookFrameHeader Header()
    {
        block.Map();
        return ReadHookFrameHeader(block.GetData());
    }

    const Tamsel::String name = UniqueHookName("StandinHook").c_str();
    HookNotices notices;
    Tamsel::SharedMemory block;
    HookServer server{name, &notices, kHookBlockSize};
    HWND window = nullptr;
};

TEST_F(StandinHookTest, FramesAndHeartBeatsAreAnsweredUntilAFaultIsPlayed)
{
    struct Case {
        const char* fault;
        SHookFrameHeader header;
    };
    const Case cases[] = {
        {nullptr, {800, 666, 32, 800 * 666 * 4}},
        {"wrong-frame-size", {640, 480, 32, 640 * 480 * 4}},
        {"bogus-header", {800, 666, 7, 0x7FFFFFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault ? c.fault : "none");
        if (c.fault) {
            ASSERT_EQ(SendCommand(std::string("fault ") + c.fault + " on"), "ok");
        }
        notices.answers.clear();
        server.TakeScreenshot(256, false);
        ASSERT_TRUE(Until([&] { return !notices.answers.empty(); }));
        EXPECT_TRUE(notices.answers.front());
        const SHookFrameHeader header = Header();
        EXPECT_EQ(header.width, c.header.width);
        EXPECT_EQ(header.height, c.header.height);
        EXPECT_EQ(header.bitsPerPixel, c.header.bitsPerPixel);
        EXPECT_EQ(header.size, c.header.size);
        if (c.fault) {
            ASSERT_EQ(SendCommand(std::string("fault ") + c.fault + " off"), "ok");
        }
    }

    server.RequestHeartBeat();
    ASSERT_TRUE(Until([&] { return notices.heartBeats == 1; }));
    ASSERT_EQ(SendCommand("fault no-heartbeat on"), "ok");
    ASSERT_EQ(SendCommand("fault no-answer on"), "ok");
    server.RequestHeartBeat();
    notices.answers.clear();
    server.TakeScreenshot(256, false);
    // The dropped request fails when its time is up; once the emulator answers again, so is the next.
    ASSERT_TRUE(Until([&] { return !notices.answers.empty(); }));
    EXPECT_EQ(notices.answers, std::vector<bool>{false});
    EXPECT_EQ(notices.heartBeats, 1);
    ASSERT_EQ(SendCommand("fault no-answer off"), "ok");
    server.TakeScreenshot(256, false);
    ASSERT_TRUE(Until([&] { return notices.answers.size() == 2; }));
    EXPECT_TRUE(notices.answers.back());

    // A disconnect answers the waiting request with a failure.
    ASSERT_EQ(SendCommand("fault disconnect on"), "ok");
    server.TakeScreenshot(256, false);
    ASSERT_TRUE(Until([&] { return !notices.connected; }));
    EXPECT_EQ(notices.answers, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(IsWindow(window)) << "the emulator itself runs on";
}

TEST_F(StandinHookTest, ACrashTakesTheWindowAndTheHookAway)
{
    ASSERT_EQ(SendCommand("fault crash on"), "ok");
    server.TakeScreenshot(256, false);
    ASSERT_TRUE(Until([&] { return !notices.connected; }));
    EXPECT_TRUE(Eventually([&] { return !IsWindow(window); }));
    EXPECT_TRUE(Logged("fault crash"));
}

} // namespace

namespace {

using namespace Platform;

TEST_F(StandinHookTest, ARefusedHookTurnsEveryInstallationAwayUntilTheFaultIsOff)
{
    sg_Shared.DestroyShared();
    ASSERT_TRUE(Until([&] { return !notices.connected; }));
    ASSERT_EQ(SendCommand("fault refuse-hook on"), "ok");
    ASSERT_TRUE(Eventually([&] { return Logged("fault refuse-hook"); }));
    std::uint32_t processId = 0;
    const std::uint32_t threadId = GetWindowThreadProcessId(window, &processId);
    EXPECT_FALSE(sg_Shared.HookCBT_Install(window, threadId, processId, true));
    ASSERT_EQ(SendCommand("fault refuse-hook off"), "ok");
    EXPECT_TRUE(Eventually([&] { return sg_Shared.HookCBT_Install(window, threadId, processId, true); }));
    EXPECT_TRUE(Until([&] { return notices.connected; }));
}

TEST_F(StandinTest, TheGamesEventsCallTheirScreensUpAndItsValuesCanBeAskedFor)
{
    Install({"--scenario", STANDIN_SCENARIO_DIR "/game.json", "--seed", "3", "--language", "eng"});
    ASSERT_EQ(Tool("HD-StartLauncher.exe"), 0);
    EXPECT_EQ(SendCommand("fault need-rest on"), "ok");
    EXPECT_EQ(SendCommand("screen"), "needrest");
    EXPECT_EQ(SendCommand("fault attack on"), "ok");
    EXPECT_EQ(SendCommand("screen"), "attacked");
    EXPECT_EQ(SendCommand("fault attack off"), "ok") << "an event has nothing to end";
    EXPECT_EQ(SendCommand("fault moon on"), "error no fault or event moon");
    EXPECT_EQ(SendCommand("show village"), "ok");
    EXPECT_EQ(SendCommand("value gold"), "1 500 000");
    EXPECT_EQ(SendCommand("value camp"), "200 / 200");
    EXPECT_EQ(SendCommand("value cheese"), "error no value cheese");
    EXPECT_EQ(SendCommand("show nowhere"), "error no screen nowhere");
}

// Armed, the dialog over the base comes over the next base of a search and the input log tells it;
// a tap on it takes the game to the village. It comes once, though other faults are switched on and
// off afterwards.
TEST_F(StandinTest, ADialogOverTheBaseIsArmedOnceAndATapOnItTakesTheGameToTheVillage)
{
    Install({"--scenario", STANDIN_SCENARIO_DIR "/game.json"});
    ASSERT_EQ(Tool("HD-StartLauncher.exe"), 0);
    HWND window = FindWindowW(nullptr, kTitle);
    ASSERT_NE(window, nullptr);
    const auto tap = [&](cv::Point at) {
        ASSERT_TRUE(PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MakePointLParam(at.x, at.y)));
        ASSERT_TRUE(PostMessageW(window, WM_LBUTTONUP, 0, MakePointLParam(at.x, at.y)));
    };
    const cv::Rect findAMatch = Datagen::FindSubScene("find_a_match")->place;
    const auto search = [&] {
        ASSERT_EQ(SendCommand("show attackpanel"), "ok");
        tap((findAMatch.tl() + findAMatch.br()) / 2);
    };
    ASSERT_EQ(SendCommand("app com.supercell.clashofclans"), "ok");
    ASSERT_EQ(SendCommand("fault dialog-over-base on"), "ok");
    search();
    ASSERT_TRUE(Eventually([&] { return Logged("screen dialogoverbase"); }));
    tap({400, 324});
    ASSERT_TRUE(Eventually([&] { return Logged("screen village"); }));

    ASSERT_EQ(SendCommand("fault lagging-frames on"), "ok");
    ASSERT_EQ(SendCommand("fault lagging-frames off"), "ok");
    search();
    ASSERT_TRUE(Eventually([&] { return SendCommand("screen") == "matching"; }));
    // Ten seconds of the game's time.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(SendCommand("screen"), "matching");
    std::vector<std::string> played;
    for (const std::string& line : InputLog()) {
        if (line.starts_with("screen ") || line.starts_with("fault "))
            played.push_back(line);
    }
    played.erase(played.begin(), std::find(played.begin(), played.end(), "screen attackpanel"));
    EXPECT_EQ(played, (std::vector<std::string>{"screen attackpanel", "screen clouds", "screen matching",
                                                "fault dialog-over-base", "screen dialogoverbase",
                                                "screen returning", "screen village", "screen attackpanel",
                                                "screen clouds", "screen matching"}));
    EXPECT_EQ(GameJournalEntries(emulator.Journal(), "search").size(), 2u);
}

} // namespace
