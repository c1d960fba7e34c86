#include "engine/app/BaseApp.h"
#include "tests/engine/app/MapConfig.h"
#include "engine/config/IConfig.h"
#include "engine/core/Clock.h"
#include "engine/log/LogManager.h"
#include "engine/log/Logging.h"
#include "tests/engine/ScopedPermissionChecks.h"
#include "tests/engine/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

using namespace Tamsel;
using Tamsel::Testing::MapConfig;
using namespace std::chrono_literals;

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    return ScratchFolder::Read(path.string());
}

class InitializeLogSystemTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        delete LogManager::getSingletonPtr();
    }
    // The first file of today for a base name, found rather than computed from the local time.
    std::filesystem::path OnlyFile() const
    {
        std::filesystem::path found;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            found = entry.path();
        return found;
    }

    ScratchFolder m_scratch;
    const std::filesystem::path m_folder{m_scratch.Dir()};
};

} // namespace

TEST_F(InitializeLogSystemTest, DefaultsWithoutALogSection)
{
    MapConfig config;
    const std::string app = (m_folder / "Quillfern").string();
    ASSERT_TRUE(BaseApp::InitializeLogSystem(config, app));
    LogManager* manager = LogManager::getSingletonPtr();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->IsAsync());
    ILog* log = manager->GetDefaultLog();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetName(), "Default");
    EXPECT_TRUE(log->IsLevelEnabled(LOG_LEVEL_DEBUG));
    EXPECT_EQ(manager->GetLog("Default"), log);
    TLOG_DEFAULT(LOG_LEVEL_INFO, "hello");
    delete manager;

    const std::filesystem::path file = OnlyFile();
    const std::string name = file.filename().string();
    // Quillfern_YYYY-MM-DD_00.log: the date and a two-digit index before the extension.
    ASSERT_EQ(name.size(), std::string("Quillfern_2026-01-05_00.log").size()) << name;
    EXPECT_EQ(name.substr(0, 10), "Quillfern_");
    EXPECT_EQ(name.substr(20), "_00.log");
    const std::string content = ReadFile(file);
    EXPECT_EQ(content.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(content.find(" Default [Debug] Tamsel::BaseApp::InitializeLogSystem, default log created: " + app +
                           ".log\r\n"),
              std::string::npos);
    EXPECT_NE(content.find(" Default [Info ] "), std::string::npos);
    EXPECT_NE(content.find("file-end"), std::string::npos);
}

TEST_F(InitializeLogSystemTest, KeysChooseFormatLevelAndRolling)
{
    MapConfig config;
    config.values = {
        {"Log.LogLevel", "Warning"},   {"Log.LogFileFormat", "html"}, {"Log.RollingType", "Size"},
        {"Log.RollingSize", "2"},      {"Log.MaxRollingIndex", "3"},
        {"Log.LogFile", (m_folder / "logs/run.txt").string()},
    };
    ASSERT_TRUE(BaseApp::InitializeLogSystem(config, "ignored"));
    ILog* log = LogManager::getSingletonPtr()->GetDefaultLog();
    EXPECT_FALSE(log->IsLevelEnabled(LOG_LEVEL_INFO));
    EXPECT_TRUE(log->IsLevelEnabled(LOG_LEVEL_WARNING));
    for (int i = 0; i < 30; ++i)
        TLOG_DEFAULT(LOG_LEVEL_ERROR, std::string(100, 'x'));
    delete LogManager::getSingletonPtr();

    // "html" is not "HTML": a text log, rolled at 2048 bytes.
    const std::string first = ReadFile(m_folder / "logs/run_0.txt");
    EXPECT_EQ(first.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_LE(first.size(), 2048u + 3);
    EXPECT_TRUE(std::filesystem::exists(m_folder / "logs/run_1.txt"));
}

TEST_F(InitializeLogSystemTest, HtmlLogWithInstanceExtension)
{
    MapConfig config;
    config.values = {
        {"Log.LogFileFormat", "HTML"},
        {"Log.RollingType", "None"},
        {"Log.InstanceExtension", "true"},
        {"Log.LogFile", (m_folder / "app.html").string()},
    };
    ASSERT_TRUE(BaseApp::InitializeLogSystem(config, "ignored"));
    delete LogManager::getSingletonPtr();
    const std::filesystem::path file = m_folder / ("app_I" + std::to_string(getpid()) + ".html");
    const std::string content = ReadFile(file);
    EXPECT_EQ(content.substr(0, 6), "<html>");
    EXPECT_NE(content.find("<div class=\"Debug\">"), std::string::npos);
}

// A log file that cannot be opened is a failed start, in both formats: no manager, and the reason
// names the file and says why.
TEST_F(InitializeLogSystemTest, ALogFileThatCannotBeOpenedFails)
{
    // A file where the log's folder would be made; a folder where none can be made.
    std::ofstream(m_folder / "taken") << "in the way";
    std::filesystem::create_directory(m_folder / "read-only");
    std::filesystem::permissions(m_folder / "read-only", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_exec);
    const struct {
        std::filesystem::path file;
        const char* reason;
    } places[] = {
        {m_folder / "taken/app.log", "Not a directory"},
        {m_folder / "read-only/Log/app.log", "Permission denied"},
    };
    ScopedPermissionChecks asAPlayer;
    for (const auto& place : places) {
        for (const char* format : {"Text", "HTML"}) {
            SCOPED_TRACE(place.file.string() + " " + format);
            MapConfig config;
            config.values = {
                {"Log.LogFileFormat", format},
                {"Log.RollingType", "None"},
                {"Log.LogFile", place.file.string()},
            };
            std::string failure;
            testing::internal::CaptureStderr();
            EXPECT_FALSE(BaseApp::InitializeLogSystem(config, "ignored", &failure));
            const std::string errors = testing::internal::GetCapturedStderr();
            EXPECT_EQ(LogManager::getSingletonPtr(), nullptr);
            EXPECT_EQ(failure, "Can not open the log file " + place.file.string() + ": " + place.reason);
            EXPECT_NE(errors.find("BaseApp::InitializeLogSystem, " + failure), std::string::npos) << errors;
        }
    }
}
