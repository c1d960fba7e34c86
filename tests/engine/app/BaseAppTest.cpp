#include "engine/app/BaseApp.h"
#include "engine/app/WinService.h"
#include "engine/core/Clock.h"
#include "engine/io/FileManager.h"
#include "engine/log/LogManager.h"
#include "engine/log/MemoryLogListener.h"
#include "engine/system/Thread.h"
#include "tests/engine/ScratchFolder.h"
#include "tests/engine/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Tamsel;
using Tamsel::Testing::TestApp;
using Tamsel::Testing::TestAppName;
using namespace std::chrono_literals;

namespace {

// Runs the application's loop on a thread of its own until the test stops it.
class RunningLoop : public IThreadStarter {
public:
    explicit RunningLoop(TestApp& app) : m_app(app)
    {
        m_thread.Start(this);
        while (m_app.starts.load() == 0)
            std::this_thread::sleep_for(1ms);
    }
    void ThreadFunction() override { m_app.ThreadFunction(); }
    // Generous: only guards against a loop that never ends.
    bool Ended() { return m_thread.Wait(60000); }

private:
    TestApp& m_app;
    Thread m_thread;
};

// A configuration file where the base looks for it: "../config/<key>.ini" beside the test
// executable's folder. Removed at the end.
class ConfigFile {
public:
    ConfigFile(const std::string& key, const std::string& text)
        : m_path(std::string(FileManager::GetInstance().GetExeDir()) + "../config/" + key + ".ini")
    {
        std::filesystem::create_directories(m_path.parent_path());
        std::ofstream(m_path) << text;
    }
    ~ConfigFile() { std::filesystem::remove(m_path); }

private:
    std::filesystem::path m_path;
};

// Puts the run state and the working folder back after a service run.
class ServiceRunGuard {
public:
    ~ServiceRunGuard()
    {
        ServiceRunState.store(eServiceNotRun);
        std::filesystem::current_path(m_folder);
    }

private:
    std::filesystem::path m_folder = std::filesystem::current_path();
};

} // namespace

TEST(BaseAppTest, CommandLineGivesConfigurationKeyAndExecutableName)
{
    struct Case {
        std::vector<const char*> words;
        std::string key;
    };
    const Case cases[] = {
        {{"--config", "Game", "extra"}, "Game"},
        {{"--config"}, TestAppName()},
        {{"--hideconsole"}, TestAppName()},
        {{}, TestAppName()},
    };
    for (const Case& c : cases) {
        TestApp app(c.words);
        EXPECT_EQ(std::string(app.GetConfigKey()), c.key);
        EXPECT_EQ(app.GetExeName(), "test-app");
        EXPECT_EQ(std::string(app.GetAppName()), TestAppName());
        EXPECT_EQ(BaseApp::GetApp(), &app);
    }
    EXPECT_EQ(BaseApp::GetApp(), nullptr);
    EXPECT_STREQ(GetServiceName(), TestAppName().substr(0, 31).c_str());
}

TEST(BaseAppTest, UserLocaleForTextButNotForNumbers)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* previousLcAll = std::getenv("LC_ALL");
    const std::string savedLcAll = previousLcAll ? previousLcAll : "";
    ::setenv("LC_ALL", "C.UTF-8", 1);
    {
        TestApp app;
        EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C.UTF-8");
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    }
    if (previousLcAll)
        ::setenv("LC_ALL", savedLcAll.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(BaseAppTest, InstancesCountWhileAnEarlierOneRuns)
{
    const std::string name = TestAppName() + "-count";
    {
        auto first = std::make_unique<TestApp>(std::vector<const char*>{}, name);
        EXPECT_EQ(BaseApp::GetInstanceIndex(), 0);
        // The first one still runs when the second starts, however long it has run already.
        auto second = std::make_unique<TestApp>(std::vector<const char*>{}, name);
        EXPECT_EQ(BaseApp::GetInstanceIndex(), 1);
    }
    TestApp afterwards({}, name);
    EXPECT_EQ(BaseApp::GetInstanceIndex(), 0);
}

TEST(BaseAppTest, InitializeLoadsTheConfigurationAndLogging)
{
    ScratchFolder scratch;
    const std::string key = TestAppName() + "-init";
    const std::string logFile = scratch / "app.log";
    ConfigFile file(key, "[Log]\nLogFile = " + logFile + "\nRollingType = None\n"
                         "[Server]\nIntanceID = 65543\nIntanceName = Renamed\n");
    TestApp app({"--config", key.c_str()});
    ASSERT_TRUE(app.Initialize());
    ASSERT_NE(LogManager::getSingletonPtr(), nullptr);
    EXPECT_EQ(app.GetInstanceId(), 7);
    EXPECT_EQ(app.GetAppName(), "Renamed");
    app.DeInitialize();
    EXPECT_EQ(LogManager::getSingletonPtr(), nullptr) << "the application owns the log manager";

    const std::string log = ScratchFolder::Read(logFile);
    for (const char* line : {"BaseApp information: ", "\tApplication\t: Renamed", "\tRun mode\t: Console"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_NE(log.find("\tConfigKey\t: " + key), std::string::npos) << log;
}

TEST(BaseAppTest, InitializeWithoutConfigurationFails)
{
    TestApp app({"--config", "no-such-configuration"});
    testing::internal::CaptureStdout();
    EXPECT_FALSE(app.Initialize());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("BaseApp::Initialize, can not load config file! "), std::string::npos) << out;
    EXPECT_NE(out.find("../config/no-such-configuration.ini"), std::string::npos) << out;
    EXPECT_EQ(LogManager::getSingletonPtr(), nullptr);
}

TEST(BaseAppTest, LoopHandsOutElapsedTimeAndWarnsOfSlowUpdates)
{
    ManualClock clock;
    ScopedClock useClock(clock);
    ScopedLogCapture log;
    TestApp app;
    std::vector<std::int32_t> elapsed;
    app.onUpdate = [&](std::int32_t milliseconds) {
        elapsed.push_back(milliseconds);
        if (elapsed.size() == 3)
            clock.Advance(150ms);
        if (elapsed.size() == 5)
            app.Stop();
    };
    app.ThreadFunction();
    EXPECT_EQ(elapsed, (std::vector<std::int32_t>{1, 1, 1, 151, 1}));
    EXPECT_TRUE(log.Contains("Update time is: 151 ms"));
    EXPECT_EQ(app.starts.load(), 1);
    EXPECT_EQ(app.stops.load(), 1);
}

TEST(BaseAppTest, EachStopRequestEndsTheLoop)
{
    struct Case {
        const char* name;
        std::function<void(TestApp&)> request;
        const char* line;
    };
    const Case cases[] = {
        {"Stop", [](TestApp& app) { app.Stop(); }, nullptr},
        {"SIGINT", [](TestApp&) { std::raise(SIGINT); }, "ConsoleHandler : CTRL_C_EVENT (SIGINT)"},
        {"SIGTERM", [](TestApp&) { std::raise(SIGTERM); }, "ConsoleHandler : CTRL_SHUTDOWN_EVENT (SIGTERM)"},
        {"SIGHUP", [](TestApp&) { std::raise(SIGHUP); }, "ConsoleHandler : CTRL_CLOSE_EVENT (SIGHUP)"},
        {"service stop", [](TestApp&) { ServiceCtrlHandler(eServiceControlStop); }, nullptr},
    };
    for (const Case& c : cases) {
        ServiceRunGuard guard;
        ServiceRunState.store(std::string(c.name) == "service stop" ? eServiceRunning : eServiceNotRun);
        ScopedLogCapture log;
        TestApp app;
        RunningLoop loop(app);
        c.request(app);
        ASSERT_TRUE(loop.Ended()) << c.name;
        EXPECT_FALSE(app.IsRunning()) << c.name;
        EXPECT_EQ(app.stops.load(), 1) << c.name;
        if (c.line) {
            EXPECT_TRUE(log.Contains(c.line)) << c.name;
        }
    }
    // Other signals are not the base's: the loop goes on.
    ServiceRunGuard guard;
    TestApp app;
    EXPECT_TRUE(BaseApp::ConsoleHandler(SIGUSR1));
    EXPECT_TRUE(app.IsRunning());
}

TEST(BaseAppTest, SigtermUnderAServiceManagerEndsTheServiceRun)
{
    ServiceRunGuard guard;
    TestApp app({"--service"});
    testing::internal::CaptureStdout();
    EXPECT_FALSE(app.HandleWinService());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Win service start OK."), std::string::npos);
    EXPECT_EQ(ServiceRunState.load(), eServiceRunning);
    EXPECT_EQ(std::filesystem::current_path().string() + "/", std::string(FileManager::GetInstance().GetExeDir()));
    std::raise(SIGTERM);
    EXPECT_EQ(ServiceRunState.load(), eServiceStopRequested);
}

TEST(BaseAppTest, ServiceActionsOfTheCommandLine)
{
    struct Case {
        std::vector<const char*> words;
        bool endsWork;
        const char* out;
        const char* err;
    };
    const std::string name = TestAppName();
    const Case cases[] = {
        {{}, false, "", ""},
        {{"--service", "install"}, true, "Install: ", "Win service install Failed!"},
        {{"--service", "uninstall"}, true, "Uninstall: ", "Win service uninstall Failed!"},
        {{"--service", "start"}, false, "Win service start OK.", ""},
        {{"--service", "pause"}, false, "", ""},
    };
    for (const Case& c : cases) {
        ServiceRunGuard guard;
        TestApp app(c.words);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(app.HandleWinService(), c.endsWork) << (c.words.empty() ? "" : c.words.back());
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(out.find(c.out), std::string::npos) << out;
        EXPECT_NE(err.find(c.err), std::string::npos) << err;
        if (c.endsWork) {
            EXPECT_NE(out.find(name), std::string::npos) << out;
            EXPECT_NE(err.find("Windows services are not supported here"), std::string::npos) << err;
        }
    }
}

TEST(BaseAppTest, ExceptionInTheLoopWritesTheCrashLine)
{
    ScopedLogCapture log;
    TestApp app;
    app.onUpdate = [](std::int32_t) { throw std::runtime_error("update failed"); };
    app.ThreadFunction();
    EXPECT_TRUE(log.Contains("\tCrash occured! File : BaseApp, function : Tamsel::BaseApp::ThreadFunction, line : "));
    EXPECT_EQ(app.stops.load(), 0);
}
