#include "tests/assistant/app/AppTestSupport.h"

#include "engine/io/FileManager.h"
#include "engine/log/Logging.h"
#include "platform/instance/SingleInstance.h"
#include "platform/registry/RegKey.h"
#include "tests/assistant/gui/harness/AnswerDialog.h"
#include "tests/assistant/gui/harness/ExpectBox.h"
#include "tests/engine/ScopedPermissionChecks.h"
#include "tests/platform/FileBytes.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>
#include <vector>

using GuiTest::ExpectBox;

namespace {

constexpr const char* kAlreadyRunning =
    "\xe5\xb7\xb2\xe7\xbb\x8f\xe6\x9c\x89Quillfern\xe5\x9c\xa8\xe8\xbf\x90\xe8\xa1\x8c\xef\xbc\x81"
    "\xe8\xaf\xb7\xe9\x80\x80\xe5\x87\xba\xe5\x85\xa8\xe9\x83\xa8Quillfern\xef\xbc\x8c\xe9\x87\x8d\xe5\xbc\x80"
    "\xef\xbc\x81\nAnother program instance is already running! You must close all Quillfern, restart it!";

// Threads of this process; a start that fails must leave none of its own behind.
std::size_t ThreadCount()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

bool LockIsFree()
{
    std::string error;
    return Platform::SingleInstanceLock::Acquire("Quillfern", error) != nullptr;
}

// Waits for threads that were told to end to be gone; the bound only guards against a hang. A
// thread the first run left to end on its own (the system libraries' workers) may end during a later
// case, so fewer threads than before is settled too: what counts is that none was added.
bool ThreadsSettleAtMost(std::size_t count)
{
    for (int attempt = 0; attempt < 500 && ThreadCount() > count; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ThreadCount() <= count;
}

class AppStartTest : public AppHomeTest {
protected:
    // Undoes what a failure case did to the home.
    void RepairHome()
    {
        std::filesystem::remove_all(home / "Log");
        std::filesystem::remove(runtime / "quillfern-hook");
        if (!std::filesystem::exists(home / "Quillfern.ini"))
            std::filesystem::copy_file(std::filesystem::path(QUILLFERN_GUI_TEST_SOURCE_DIR) /
                                           "assistant/app/program/Quillfern.ini",
                                       home / "Quillfern.ini");
        if (!std::filesystem::is_symlink(home / "data/data.pkg")) {
            std::filesystem::remove(home / "data/data.pkg");
            std::filesystem::create_symlink(QUILLFERN_DATA_PKG, home / "data/data.pkg");
        }
    }
};

// The same bytes on every run.
std::string NoiseBytes(std::size_t count)
{
    std::mt19937 generator(55);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xff);
    return bytes;
}

std::string GoodPackage()
{
    return ReadBytes(QUILLFERN_DATA_PKG);
}

// Puts a damaged package in place of the home's link to the good one.
void DamagePackage(const std::filesystem::path& home, const std::string& bytes)
{
    std::filesystem::remove(home / "data/data.pkg");
    WriteBytes(home / "data/data.pkg", bytes);
}

} // namespace

TEST_F(AppStartTest, StartsInItsHomeAndTakesEverythingDownAtExit)
{
    SetRegistryNumber("UISkin", 7);
    SetRegistryNumber("COCClient", 12);
    SetRegistryNumber("GameLanguage", 1);
    ASSERT_TRUE(Start());
    QuillfernServices& services = *App().GetServices();
    GUIFrameMain* frame = App().GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "Quillfern: 3.02 - Default settings*");

    for (const char* folder : {"Log", "screenshots/matched", "screenshots/passed", "screenshots/abnormal", "CombatHistory"})
        EXPECT_TRUE(std::filesystem::is_directory(home / folder)) << folder;
    EXPECT_NE(Tamsel::FindLog("Logic"), nullptr);
    // Data files come from the package: a name that only the disk has is not found.
    EXPECT_EQ(&Tamsel::FileManager::GetInstance().GetFileSystem(), &services.packageFileSystem);
    EXPECT_TRUE(services.OpenDataFile(false, false, "DataTable.json"));
    EXPECT_FALSE(services.OpenDataFile(false, false, "keyMapping.cfg"));
    EXPECT_EQ(services.GetDataPath(true, true), "./data/eng/");
    EXPECT_NE(services.network.GetEngine(), nullptr);
    EXPECT_TRUE(services.robot->running);
    EXPECT_FALSE(LockIsFree());

    EXPECT_EQ(services.uiLanguage, 1);
    EXPECT_EQ(services.gameLanguage, 1);
    EXPECT_EQ(services.uiSkin, 0);
    EXPECT_EQ(services.gameClient, 0);
    EXPECT_EQ(services.troopNames[11], "Hog Rider");

    Stop();
    EXPECT_EQ(App().GetServices(), nullptr);
    EXPECT_EQ(App().GetMainFrame(), nullptr);
    EXPECT_EQ(&Tamsel::FileManager::GetInstance().GetFileSystem(), &Tamsel::FileManager::GetInstance().GetOSFileSystem());
    EXPECT_TRUE(LockIsFree());
    // The choices as they were used, out-of-range ones as 0.
    EXPECT_EQ(RegistryNumber("Language"), 1u);
    EXPECT_EQ(RegistryNumber("GameLanguage"), 1u);
    EXPECT_EQ(RegistryNumber("UISkin"), 0u);
    EXPECT_EQ(RegistryNumber("COCClient"), 0u);
    const std::string log = LogText();
    for (const char* line : {"System Information: ", "UI Language is English.", "Game Language is English.",
                             "SessionManager created.", "Welcome to Quillfern! Have a good time!"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

// The emulator's key mapping comes from the home's data, also where the process's file manager
// was made in another folder before the program entered its home.
TEST_F(AppStartTest, TheEmulatorsKeyMappingComesFromTheHome)
{
    {
        GuiTest::ScopedWorkingDirectory elsewhere(folder.Path());
        Tamsel::FileManager::GetInstance();
    }
    const std::filesystem::path user = folder / "emulator/user/";
    const std::filesystem::path inputMapper = user / "BlueStacks/UserData/InputMapper";
    std::filesystem::create_directories(inputMapper);
    Platform::RegKey(Platform::HKEY_LOCAL_MACHINE, "Software\\BlueStacks").SetValue("UserDefinedDir", user.string());
    ASSERT_TRUE(Start());

    App().GetServices()->emulator->CopyKeyMappingFiles();
    EXPECT_EQ(ReadBytes(inputMapper / "com.supercell.clashofclans.cfg"), ReadBytes(home / "data/keyMapping.cfg"));
}

// A start beside a running instance, or one whose window was closed and that is still ending, is
// refused with words the player can act on.
TEST_F(AppStartTest, ASecondInstanceIsRefusedAndTheFirstKeepsRunning)
{
    for (const bool ending : {false, true}) {
        SCOPED_TRACE(ending ? "ending" : "running");
        std::string error;
        const auto first = Platform::SingleInstanceLock::Acquire("Quillfern", error);
        ASSERT_TRUE(first) << error;
        if (ending)
            first->MarkEnding();
        const char* box = ending ? "The Quillfern that was closed is still ending. Start it again in a few seconds."
                                 : kAlreadyRunning;
        bool started = true;
        wxTEST_DIALOG(started = Start(),
                      ExpectBox("Information", wxString::FromUTF8(box), wxOK, wxICON_INFORMATION, wxID_OK));
        EXPECT_FALSE(started);
        EXPECT_EQ(App().GetServices(), nullptr);
        EXPECT_FALSE(std::filesystem::exists(home / "Log")) << "the refused start touched nothing";
        EXPECT_FALSE(LockIsFree()) << "the first instance still holds it";
    }
}

// Each way the start can fail ends it with its message and leaves nothing running: no network or
// log threads, no robot, and no lock that would refuse the next start.
TEST_F(AppStartTest, AFailedStartLeavesNothingRunning)
{
    // A first run brings up what the toolkit and the system libraries keep for the process.
    ASSERT_TRUE(Start());
    Stop();
    const std::size_t threadsBefore = ThreadCount();

    const struct {
        const char* what;
        std::function<void(AppStartTest&)> arrange;
        const char* box;        // none: no box
        const char* caption;
        const char* errorLine;  // on standard error; none: nothing there
        const char* logLine;    // in the log file; none: no log yet
    } cases[] = {
        {"no configuration", [](AppStartTest& t) { std::filesystem::remove(t.home / "Quillfern.ini"); },
         "Can not load config file!", "Information",
         "QuillfernApp::OnInit, can not load config file!Quillfern.ini\n", nullptr},
        {"no package", [](AppStartTest& t) { std::filesystem::remove(t.home / "data/data.pkg"); }, nullptr, nullptr,
         "QuillfernApp::OnInit, Load ./data/data.pkg failed! Abort.\n", "Load ./data/data.pkg failed! Abort."},
        {"package of random bytes", [](AppStartTest& t) { DamagePackage(t.home, NoiseBytes(4096)); }, nullptr, nullptr,
         "QuillfernApp::OnInit, Load ./data/data.pkg failed! Abort.\n", "[PkgFile::Load] Wrong file format"},
        {"truncated package",
         [](AppStartTest& t) { DamagePackage(t.home, GoodPackage().substr(0, GoodPackage().size() / 2)); },
         nullptr, nullptr, "QuillfernApp::OnInit, Load ./data/data.pkg failed! Abort.\n", "[PkgFile::Load] "},
        {"package header on random bytes",
         [](AppStartTest& t) { DamagePackage(t.home, GoodPackage().substr(0, 300) + NoiseBytes(4096)); }, nullptr, nullptr,
         "QuillfernApp::OnInit, Load ./data/data.pkg failed! Abort.\n", "Load ./data/data.pkg failed! Abort."},
        {"no hook server",
         [](AppStartTest& t) { WriteBytes(t.runtime / "quillfern-hook", "in the way"); }, "Data load failed!", "Error",
         nullptr,
         "Robot create failed!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RepairHome();
        c.arrange(*this);
        bool started = true;
        testing::internal::CaptureStderr();
        if (c.box) {
            const long icon = std::string(c.caption) == "Error" ? wxICON_ERROR : wxICON_INFORMATION;
            wxTEST_DIALOG(started = Start(), ExpectBox(c.caption, c.box, wxOK, icon, wxID_OK));
        } else {
            started = Start();
        }
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(started);
        if (c.errorLine) {
            EXPECT_NE(errors.find(c.errorLine), std::string::npos) << errors;
        }
        if (c.logLine) {
            EXPECT_NE(LogText().find(c.logLine), std::string::npos);
        }
        EXPECT_EQ(App().GetServices(), nullptr);
        EXPECT_EQ(App().GetMainFrame(), nullptr);
        EXPECT_TRUE(LockIsFree());
        EXPECT_TRUE(ThreadsSettleAtMost(threadsBefore)) << ThreadCount() << " threads, " << threadsBefore << " before";
    }
}

// A log that cannot be written ends the start, and the error box says which file could not be
// opened and why: here a read-only home, where the log's folder cannot be made.
TEST_F(AppStartTest, ALogThatCannotBeOpenedEndsTheStartWithItsPlaceAndReason)
{
    std::filesystem::permissions(home, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    bool started = true;
    testing::internal::CaptureStderr();
    {
        ScopedPermissionChecks asAPlayer;
        wxTEST_DIALOG(started = Start(), GuiTest::AnswerDialog<wxMessageDialog>([&](wxMessageDialog& box) {
                          const std::string message = box.GetMessage().utf8_string();
                          const std::string place = (std::filesystem::canonical(home) / "Log/Quillfern_").string();
                          EXPECT_TRUE(message.starts_with("InitializeLogSystem failed!\nCan not open the log file " +
                                                          place))
                              << message;
                          EXPECT_TRUE(message.ends_with(".log: Permission denied")) << message;
                          EXPECT_EQ(box.GetCaption(), "Error");
                          EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_ERROR);
                          return wxID_OK;
                      }));
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    std::filesystem::permissions(home, std::filesystem::perms::owner_all);
    EXPECT_FALSE(started);
    EXPECT_NE(errors.find("QuillfernApp::OnInit, InitializeLogSystem failed!\n"), std::string::npos) << errors;
    EXPECT_EQ(App().GetServices(), nullptr);
    EXPECT_TRUE(LockIsFree());
}

// A configuration that is no configuration is said in the log and in a box; the start goes on.
TEST_F(AppStartTest, ADamagedConfigurationIsSaidAndTheStartGoesOn)
{
    const std::string shipped = ReadBytes(home / "Quillfern.ini");
    const struct {
        const char* what;
        std::string bytes;
        const char* damage;
    } cases[] = {
        {"random bytes", NoiseBytes(4096), "not a text file"},
        {"cut to 60 bytes", shipped.substr(0, 60), "holds no settings"},
    };
    // Without its [Log] section the program logs beside itself, under its own name.
    const auto homeLogFiles = [this] {
        std::vector<std::filesystem::path> files;
        for (const auto& file : std::filesystem::directory_iterator(home)) {
            if (file.path().filename().string().starts_with("Quillfern_"))
                files.push_back(file.path());
        }
        return files;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& file : homeLogFiles())
            std::filesystem::remove(file);
        WriteBytes(home / "Quillfern.ini", c.bytes);
        const std::string line = std::string("Quillfern.ini is damaged (") + c.damage + "): the built-in settings are used.";
        bool started = false;
        wxTEST_DIALOG(started = Start(), ExpectBox("Error", line, wxOK, wxICON_ERROR, wxID_OK));
        ASSERT_TRUE(started);
        Stop();
        std::string log;
        for (const auto& file : homeLogFiles())
            log += ReadBytes(file);
        EXPECT_NE(log.find(line), std::string::npos);
    }
}

// A damaged registry file, found before the log exists, is kept beside the new one and said in the
// log and in a box; the start goes on with what could be read.
TEST_F(AppStartTest, ADamagedRegistryIsKeptSaidAndTheStartGoesOn)
{
    const std::filesystem::path file = home / "registry.ini";
    const std::string damaged = ReadBytes(file) + "\"Cut\"=dword:000";
    WriteBytes(file, damaged);
    const std::string line = file.string() + " is damaged (cut short): it is kept as " + file.string() +
                             ".damaged and a new one holds what could be read.";
    bool started = false;
    wxTEST_DIALOG(started = Start(), ExpectBox("Error", line, wxOK, wxICON_ERROR, wxID_OK));
    ASSERT_TRUE(started);
    Stop();
    EXPECT_NE(LogText().find(line), std::string::npos);
    EXPECT_EQ(ReadBytes(home / "registry.ini.damaged"), damaged);
    EXPECT_EQ(RegistryNumber("Language"), 1u);
}

TEST_F(AppStartTest, AMissingCatalogueIsShownAndTheStartGoesOn)
{
    SetRegistryNumber("Language", 0);
    bool started = false;
    wxTEST_DIALOG(started = Start(), ExpectBox("Error", "Can not load .mo file!", wxOK, wxICON_ERROR, wxID_OK));
    ASSERT_TRUE(started);
    EXPECT_EQ(App().GetServices()->uiLanguage, 0);
    Stop();
    EXPECT_NE(LogText().find("Can not load .mo file!"), std::string::npos);
}
