// SIGTERM, SIGINT and SIGHUP sent to the program while it runs: it ends as its close button's quit
// ends it, without the questions. The program runs in this process, as the toolkit runs it; the
// signal is sent to the process.

#include "tests/assistant/app/AppTestSupport.h"

#include "assistant/app/OpenModalDialogs.h"

#include "engine/log/Logging.h"
#include "platform/instance/SingleInstance.h"
#include "platform/registry/RegKey.h"
#include "platform/window/WindowApi.h"
#include "tests/assistant/gui/harness/ExpectBox.h"
#include "tests/engine/Eventually.h"
#include "tests/platform/FileBytes.h"
#include "tests/platform/HungWindowOwner.h"
#include "tests/platform/LateChangeWindow.h"
#include "tests/platform/SocketEmulatorWindow.h"

#include <gtest/gtest.h>

#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr const char* kFileEnd =
    "---------------------------------------------file-end---------------------------------------------\r\r\n";

class SignalledAppTest : public AppHomeTest {
protected:
    // Sends the signal to a program that has settled (what its start left for the toolkit to do is
    // done first, as in a program that has run for a while), then as Ended.
    bool EndBySignal(int signal)
    {
        GuiTest::Flush();
        Signal(signal);
        return Ended();
    }

    void Signal(int signal)
    {
        asked = std::chrono::steady_clock::now();
        ::kill(::getpid(), signal);
    }

    // Runs the toolkit's events until the main window is gone, then the program's exit; false when
    // the window stayed.
    bool Ended()
    {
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

// Sends the signal when the first modal dialog shows, from inside its own loop as for a player who
// left it open (a second signal would end the process at once). A dialog still open after a while
// is closed and fails the test, rather than the process ending at the signal's grace time.
class SignalWhenShown : public wxModalDialogHook {
public:
    explicit SignalWhenShown(std::function<void()> signal)
        : m_signal(std::move(signal))
    {
        m_stillOpen.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            ADD_FAILURE() << "the dialog stayed open";
            if (m_dialog)
                CloseModalDialog(*m_dialog);
        });
        Register();
    }

    int shown = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        m_dialog = dialog;
        m_stillOpen.StartOnce(6000);
        if (shown++ == 0)
            m_signal();
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { m_stillOpen.Stop(); }

private:
    std::function<void()> m_signal;
    wxWeakRef<wxDialog> m_dialog;
    wxTimer m_stillOpen;
};

// A button of the main window and what it opens.
struct OpenedDialog {
    const char* button;
    const char* name;
};

class ModalEndSignalTest : public SignalledAppTest, public ::testing::WithParamInterface<OpenedDialog> {};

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

// A dialog the player left open is closed first, as its window's close does, and the program then
// ends as it does without one.
TEST_P(ModalEndSignalTest, TheOpenDialogClosesAndTheProgramEnds)
{
    ASSERT_TRUE(Start());
    App().GetServices()->ApplySkin(3);
    GuiTest::Flush();
    wxWindow* const button = wxWindow::FindWindowByLabel(GetParam().button, App().GetMainFrame());
    ASSERT_NE(button, nullptr);

    GuiTest::ScopedModalDialogsShown shownForReal;
    SignalWhenShown signalling([this] { Signal(SIGTERM); });
    // Returns once the dialog has closed.
    GuiTest::RaiseFrom(button, wxEVT_BUTTON);
    ASSERT_EQ(signalling.shown, 1);

    ASSERT_TRUE(Ended()) << "the main window still showed";
    EXPECT_LE(std::chrono::steady_clock::now() - asked, 3s);
    EXPECT_TRUE(LogText().ends_with(kFileEnd)) << LogText();
    EXPECT_EQ(RegistryNumber("UISkin"), 3u);
}

// A message box runs the native dialog's own loop; the combat details, the toolkit's.
INSTANTIATE_TEST_SUITE_P(Dialogs, ModalEndSignalTest,
                         ::testing::Values(OpenedDialog{"Generate", "MessageBox"}, OpenedDialog{"Details", "Dialog"}),
                         [](const ::testing::TestParamInfo<OpenedDialog>& dialog) { return dialog.param.name; });

// A signal during a start-up box that another one follows (a missing translation, then an emulator
// too old): the box closes, the next one too as it opens, and the program ends as it does without
// them, with its end line and its registry choices.
TEST_F(SignalledAppTest, ASignalDuringAStartUpBoxEndsTheProgramThroughTheNextOnes)
{
    SetRegistryNumber("Language", 0);
    SetRegistryNumber("COCClient", 12);
    Platform::RegKey(Platform::HKEY_LOCAL_MACHINE, "Software\\BlueStacks").SetValue("Version", "0.8.10.3095");
    GuiTest::ScopedModalDialogsShown shownForReal;
    SignalWhenShown signalling([this] { Signal(SIGTERM); });
    ASSERT_TRUE(Start());
    EXPECT_EQ(signalling.shown, 2);

    ASSERT_TRUE(Ended()) << "the main window still showed";
    EXPECT_LE(std::chrono::steady_clock::now() - asked, 3s);
    const std::string log = LogText();
    EXPECT_NE(log.find("SIGTERM asks the program to end."), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with(kFileEnd)) << log;
    EXPECT_EQ(RegistryNumber("COCClient"), 0u);
}

// The close with Yes while the emulator's window hangs and the robot's thread waits inside a call
// on it: the program ends far sooner than the robot would wait for a busy window, with its log's
// end line, and the next start can take the single-instance lock at once.
TEST_F(SignalledAppTest, AClosedProgramEndsWhileTheEmulatorHangs)
{
    const SocketEmulatorWindow emulator((runtime / "quillfern-windows/").string());
    ASSERT_TRUE(emulator.window);
    ASSERT_TRUE(Start());
    Robot& robot = *App().GetServices()->robot;
    {
        const HungWindowOwner hung(*emulator.window);
        robot.bsWindow = emulator.window->GetHandle();
        // The robot's first look at the emulator's window waits for its answer.
        robot.StartThinking();
        std::this_thread::sleep_for(500ms);

        // The question about unsaved settings is not this test's.
        App().GetServices()->settingsModified = false;
        asked = std::chrono::steady_clock::now();
        wxTEST_DIALOG(App().GetMainFrame()->Close(),
                      GuiTest::ExpectBox("Question", "Robot is still working, quit program?", wxYES_NO,
                                         wxICON_INFORMATION, wxID_YES));
        ASSERT_TRUE(Ended()) << "the main window still showed";
        EXPECT_LT(std::chrono::steady_clock::now() - asked, 8s) << "the end waited for the emulator";
    }
    EXPECT_TRUE(LogText().ends_with(kFileEnd)) << LogText();
    std::string error;
    EXPECT_TRUE(Platform::SingleInstanceLock::Acquire("Quillfern", error)) << error;
}

// The close while the emulator's window is busy and makes a show late, after the end's wait for its
// answer: the end still reads the window's style once the window answers again and gives back the
// minimise and maximise boxes the robot took, with the window shown.
TEST_F(SignalledAppTest, TheEndGivesABusyEmulatorWindowItsBoxesBack)
{
    LateChangeWindow emulator((runtime / "quillfern-windows/").string(), Platform::WindowOp::eShow);
    ASSERT_TRUE(emulator.window);
    emulator.window->Update([](Platform::WindowInfo& info) {
        info.showState = Platform::ShowState::eHidden;
        info.style = Platform::WS_CAPTION | Platform::WS_SYSMENU;
    });
    ASSERT_TRUE(Start());
    App().GetServices()->robot->bsWindow = emulator.window->GetHandle();

    ASSERT_TRUE(EndBySignal(SIGTERM)) << "the main window still showed";
    const HWND handle = emulator.window->GetHandle();
    const auto style = static_cast<std::uint32_t>(Platform::GetWindowLongW(handle, Platform::GWL_STYLE));
    EXPECT_EQ(style & (Platform::WS_MINIMIZEBOX | Platform::WS_MAXIMIZEBOX),
              Platform::WS_MINIMIZEBOX | Platform::WS_MAXIMIZEBOX)
        << std::hex << style;
    EXPECT_TRUE(Platform::IsWindowVisible(handle));
    EXPECT_TRUE(LogText().ends_with(kFileEnd)) << LogText();
}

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
