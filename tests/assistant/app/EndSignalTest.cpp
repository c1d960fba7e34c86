// SIGTERM, SIGINT and SIGHUP sent to the program while it runs: it ends as its close button's quit
// ends it, without the questions. The program runs in this process, as the toolkit runs it; the
// signal is sent to the process.

#include "tests/assistant/app/AppTestSupport.h"

#include "engine/log/Logging.h"
#include "tests/engine/Eventually.h"
#include "tests/platform/FileBytes.h"

#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr const char* kFileEnd =
    "---------------------------------------------file-end---------------------------------------------\r\r\n";

class SignalledAppTest : public AppHomeTest {
protected:
    // Sends the signal to a program that has settled (what its start left for the toolkit to do is
    // done first, as in a program that has run for a while) and runs the toolkit's events until
    // the main window is gone, then the program's exit, as the toolkit does once its last window
    // went; false when the window stayed.
    bool EndBySignal(int signal)
    {
        GuiTest::Flush();
        asked = std::chrono::steady_clock::now();
        ::kill(::getpid(), signal);
        const bool closed = Eventually([&] {
            GuiTest::Flush();
            return App().GetMainFrame() == nullptr;
        });
        if (!closed)
            return false;
        EXPECT_TRUE(wxTopLevelWindows.IsEmpty()) << "the toolkit's main loop would go on";
        App().OnExit();
        return true;
    }

    // When the signal was sent.
    std::chrono::steady_clock::time_point asked;
};

class EndSignalTest : public SignalledAppTest, public ::testing::WithParamInterface<int> {};

std::string Named(const ::testing::TestParamInfo<int>& signal)
{
    return std::string("SIG") + sigabbrev_np(signal.param);
}

} // namespace

// What the run logged is in the file, up to its end line; the registry choice made in the run is
// written; and all of it within 3 s of the signal.
TEST_P(EndSignalTest, TheProgramEndsAsItsQuitDoes)
{
    ASSERT_TRUE(Start());
    App().GetServices()->ApplySkin(3);
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "The last warning before the signal");

    ASSERT_TRUE(EndBySignal(GetParam())) << "the main window still showed";
    EXPECT_LE(std::chrono::steady_clock::now() - asked, 3s);

    const std::string log = LogText();
    EXPECT_NE(log.find("The last warning before the signal"), std::string::npos) << log;
    EXPECT_NE(log.find(std::string("SIG") + sigabbrev_np(GetParam()) + " asks the program to end."), std::string::npos)
        << log;
    EXPECT_TRUE(log.ends_with(kFileEnd)) << log;
    EXPECT_EQ(RegistryNumber("UISkin"), 3u);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP), Named);

// Settings changed and not saved stay unsaved: their file is left as it was, and the log says so.
TEST_F(SignalledAppTest, UnsavedSettingsStayUnsavedAndTheLogSaysSo)
{
    ASSERT_TRUE(Start());
    QuillfernServices& services = *App().GetServices();
    ASSERT_TRUE(services.SaveUserSettings(u"mine.coc"));
    const std::string saved = ReadBytes(home / "mine.coc");
    ASSERT_FALSE(saved.empty());
    {
        Tamsel::ScopedLock lock(services.settingsMutex);
        services.settings.sys.anotherDeviceDelayTime += 1;
    }
    services.settingsModified = true;

    ASSERT_TRUE(EndBySignal(SIGTERM));
    EXPECT_EQ(ReadBytes(home / "mine.coc"), saved);
    EXPECT_NE(LogText().find("The settings were changed and not saved: the settings file stays as it was."),
              std::string::npos);
}
