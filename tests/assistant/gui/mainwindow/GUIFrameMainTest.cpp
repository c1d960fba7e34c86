#include "assistant/gui/mainwindow/LogListenerOutlet.h"
#include "assistant/gui/windows/GUIFrameHelp.h"
#include "platform/registry/RegKey.h"
#include "tests/assistant/gui/harness/ExpectBox.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/mainwindow/MainWindowTestSupport.h"

#include "engine/core/Clock.h"
#include "engine/log/Logging.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include <atomic>
#include <thread>

using GuiTest::ExpectBox;
using GuiTest::WindowPtr;

namespace {

// The "Logic" lines the window shows from its construction, after the first timer tick.
std::vector<std::string> ShownTexts(MainWindowProbe& window)
{
    window.DrainQueue();
    std::vector<std::string> texts;
    for (const auto& row : window.LogRows())
        texts.push_back(row.text.utf8_string());
    return texts;
}

bool Shows(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

constexpr const char* kNewerThan09 =
    "Your BlueStacks version is higher than 0.9, try 'Backend Patch' in system page to run it in hidden backend.";
constexpr const char* kUnsupported = "Unsupported BlueStacks version! Require 0.8.10.3096 or above.";
constexpr const char* kNotFound = "Can NOT find supported BlueStacks. Quillfern will NOT work.";

ExpectBox ErrorBox(const char* text)
{
    return ExpectBox("Error", text, wxOK, wxICON_ERROR, wxID_OK);
}

} // namespace

TEST(GUIFrameMain, BuildsItsTablesAndRegistersWithTheRobotAndTheLog)
{
    MainWindowWorld world;
    {
        WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
        EXPECT_TRUE(world.robot.present.IsSet());
        EXPECT_EQ(Tamsel::LogManager::getSingleton().GetLogListener(), &LogListenerOutlet::Instance());

        EXPECT_EQ(window->GetTitle(), "Quillfern: 3.02 - Default settings*");
        EXPECT_EQ(world.app.title, "Quillfern: 3.02");
        EXPECT_EQ(window->Overview().m_labelStatisticsCorner->GetLabel(), "3.02");
        EXPECT_TRUE(window->uiQueueTimer.IsRunning());
        EXPECT_EQ(window->uiQueueTimer.GetId(), 900);
        EXPECT_EQ(window->uiQueueTimer.GetInterval(), 100);
        EXPECT_FALSE(window->HasTrayIcon());

        EXPECT_EQ(window->Training().m_choiceBarracks3Rest->GetCount(), 11u);
        EXPECT_EQ(window->Training().m_choiceBarracks1Training1->GetString(10), "PEKKA");
        EXPECT_EQ(window->Training().m_choiceDarkBarracks2Training2->GetString(6), "Lava Hound");
        EXPECT_EQ(window->Training().m_choiceSpellFactory->GetCount(), 6u);
        EXPECT_EQ(window->Training().m_choiceDarkSpellFactory->GetString(3), "Haste");
        // The Specialist System opens on Level 9, Intermediate, Gold and Elixir.
        EXPECT_EQ(window->Overview().m_choiceLevel->GetSelection(), 4);
        EXPECT_EQ(window->Overview().m_choiceStage->GetSelection(), 1);
        EXPECT_EQ(window->Overview().m_choicePrefer->GetSelection(), 0);

        EXPECT_EQ(window->operationNames.size(), 22u);
        EXPECT_EQ(window->operationNames[32], "Billboard Upload");
        EXPECT_EQ(window->operationNames[22], "") << "a code without a name";
        EXPECT_EQ(window->Realtime().m_listLog->GetColumnCount(), 2);
        EXPECT_EQ(window->Realtime().m_listLog->GetColumnWidth(1), 1000);
        EXPECT_EQ(window->Account().m_listActivities->GetColumnCount(), 4);
        wxListItem header;
        header.SetMask(wxLIST_MASK_TEXT);
        window->Account().m_listActivities->GetColumn(3, header);
        EXPECT_EQ(header.GetText(), "Context/Result");
        wxDataViewCtrl* donate = window->Donate().m_dataViewDonate;
        ASSERT_EQ(donate->GetColumnCount(), 11u);
        EXPECT_EQ(donate->GetColumn(0)->GetTitle(), "Provide");
        EXPECT_EQ(donate->GetColumn(0)->GetModelColumn(), 2u);
        EXPECT_EQ(donate->GetColumn(2)->GetModelColumn(), 1024u);
        EXPECT_EQ(donate->GetColumn(10)->GetTitle(), "Farming");
    }
    EXPECT_FALSE(world.robot.present.IsSet());
    EXPECT_EQ(Tamsel::LogManager::getSingleton().GetLogListener(), nullptr);
}

// The application may still be starting the robot and the log while the window builds its
// widgets: the window waits for them before it reaches any of them, and a wait that throws gives
// the window up with nothing of it left behind.
TEST(GUIFrameMain, WaitsForTheServicesBeforeReachingThem)
{
    MainWindowWorld world;
    struct GiveUp {};
    const std::size_t windowsBefore = wxTopLevelWindows.GetCount();
    for (const bool giveUp : {false, true}) {
        SCOPED_TRACE(giveUp ? "given up" : "built");
        world.logs.Clear();
        bool waited = false;
        const GUIFrameMain::ServicesWait wait = [&] {
            waited = true;
            EXPECT_FALSE(world.robot.present.IsSet());
            EXPECT_NE(Tamsel::LogManager::getSingleton().GetLogListener(), &LogListenerOutlet::Instance());
            EXPECT_EQ(world.logs.Count(), 0u);
            if (giveUp)
                throw GiveUp();
        };
        if (giveUp) {
            EXPECT_THROW(new MainWindowProbe(nullptr, {}, wait), GiveUp);
        } else {
            WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr, {}, wait));
            EXPECT_TRUE(world.robot.present.IsSet());
        }
        EXPECT_TRUE(waited);
        EXPECT_FALSE(world.robot.present.IsSet());
        EXPECT_NE(Tamsel::LogManager::getSingleton().GetLogListener(), &LogListenerOutlet::Instance());
        EXPECT_EQ(wxTopLevelWindows.GetCount(), windowsBefore);
    }
}

// A window hidden by minimising could only come back through the tray icon: without a notification
// area (none under Xvfb) there is no icon, and the application's factory is not even asked.
TEST(GUIFrameMain, NoTrayIconWithoutANotificationArea)
{
    ASSERT_FALSE(wxTaskBarIcon::IsAvailable());
    MainWindowWorld world;
    int made = 0;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr, [&made](GUIFrameMain&) -> wxTaskBarIcon* {
        ++made;
        return new wxTaskBarIcon;
    }));
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(window->HasTrayIcon());
}

TEST(GUIFrameMain, RegistryChoicesReachTheControls)
{
    MainWindowWorld world;
    world.app.uiLanguage = 2;
    world.app.uiSkin = 4;
    world.app.gameClient = 7;
    world.app.gameLanguage = 1;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    EXPECT_EQ(window->System().m_choiceUILanguage->GetSelection(), 2);
    EXPECT_EQ(window->System().m_choiceSkin->GetSelection(), 4);
    EXPECT_EQ(window->Header().m_choiceCOCClient->GetSelection(), 7);
    EXPECT_FALSE(window->Header().m_ribbonToolsCOCLanguage->GetToolState(ID_RIBBON_COC_CHINESE));
    EXPECT_TRUE(window->Header().m_ribbonToolsCOCLanguage->GetToolState(ID_RIBBON_COC_ENGLISH));
    EXPECT_EQ(window->System().m_textBlueStacksVersion->GetValue(), "0.9.1.4053");
    EXPECT_EQ(window->System().m_textInstalledPath->GetValue(), "/opt/BlueStacks/");
}

// What the window says about the emulator it finds, for each kind of installed version.
TEST(GUIFrameMain, EmulatorVersionMatrix)
{
    struct Case {
        std::optional<std::string> version;
        const char* fatalLine; // and its box
        bool newerThan09;
    };
    const Case cases[] = {
        {std::nullopt, kNotFound, false},   {"0.8.10.3095", kUnsupported, false}, {"0.8.10.3096", nullptr, false},
        {"0.8.11.0", nullptr, false},        {"0.9.0.0", nullptr, false},          {"0.9.0.1", nullptr, true},
        {"0.10.0.0", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.value_or("none"));
        MainWindowWorld world(c.version);
        WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
        if (!c.fatalLine) {
            window->TellStartupFindings();
        } else if (c.version) {
            wxTEST_DIALOG(window->TellStartupFindings(), ErrorBox(kUnsupported));
        } else {
            wxTEST_DIALOG(window->TellStartupFindings(),
                          ErrorBox("You have NOT installed the right version of BlueStacks. Quillfern will NOT work."));
        }

        const std::vector<std::string> shown = ShownTexts(*window);
        EXPECT_EQ(c.fatalLine != nullptr, c.fatalLine && Shows(shown, c.fatalLine));
        EXPECT_EQ(Shows(shown, kNewerThan09), c.newerThan09);
        EXPECT_EQ(window->System().m_buttonBackendPatch->IsShown(), c.newerThan09);
        EXPECT_EQ(window->System().m_buttonBackendUnPatch->IsShown(), c.newerThan09);
        // Without an emulator its version and folder stay empty.
        EXPECT_EQ(window->System().m_textBlueStacksVersion->GetValue().utf8_string(), c.version.value_or(""));
    }
}

// The start-up lines in their order and colours, and the language warning of each combination.
TEST(GUIFrameMain, StartupLinesAndColours)
{
    {
        MainWindowWorld world("0.9.0.1");
        world.app.uiLanguage = 1;
        world.app.gameLanguage = 0;
        WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
        window->DrainQueue();
        const auto rows = window->LogRows();
        const wxColour green(0, 224, 0), cyan(0, 255, 255), grey(192, 192, 192);
        const std::vector<std::pair<std::string, wxColour>> expected = {
            {"Welcome to Quillfern! Have a good time!", green},
            {"This robot requires BlackStacks 0.8.10.3096 or above.", cyan},
            {"This robot requires default BlackStacks desktop.", green},
            {"Data version: 2.50", grey},
            {kNewerThan09, cyan},
            {"COC game language is set to Chinese.", cyan},
        };
        ASSERT_EQ(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].text.utf8_string(), expected[i].first);
            EXPECT_EQ(rows[i].colour, expected[i].second) << expected[i].first;
            EXPECT_EQ(rows[i].time.size(), 8u) << "hh:mm:ss";
        }
    }
    const struct {
        std::int32_t ui;
        std::int32_t game;
        const char* warning; // none
    } languages[] = {
        {0, 0, nullptr}, {1, 1, nullptr}, {1, 0, "COC game language is set to Chinese."},
        {2, 1, "COC game language is set to English."}, {3, 0, "COC game language is set to Chinese."},
    };
    for (const auto& c : languages) {
        MainWindowWorld world;
        world.app.uiLanguage = c.ui;
        world.app.gameLanguage = c.game;
        WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
        const auto shown = ShownTexts(*window);
        for (const char* warning : {"COC game language is set to Chinese.", "COC game language is set to English."})
            EXPECT_EQ(Shows(shown, warning), c.warning && std::string(c.warning) == warning) << c.ui << c.game;
    }
}

TEST(GUIFrameMain, LogLinesOfOtherLogsAndAfterClosingAreNotShown)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    window->DrainQueue();
    const std::size_t before = window->LogRows().size();

    TLOG_NAMED("Network", Tamsel::LOG_LEVEL_ERROR, "a network line");
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "a default line");
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_ERROR, "");
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_ERROR, "a logic line");
    Tamsel::FindLog("Logic")->Log(300, "file", 1, "function", "an odd level");
    window->DrainQueue();
    auto rows = window->LogRows();
    ASSERT_EQ(rows.size(), before + 2);
    EXPECT_EQ(rows[before].text, "a logic line");
    EXPECT_EQ(rows[before].colour, wxColour(255, 255, 0));
    EXPECT_EQ(rows[before + 1].text, "an odd level");
    EXPECT_FALSE(rows[before + 1].colour.IsOk()) << "the list's own colour";

    window->closing = true;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_ERROR, "closing");
    window->DrainQueue();
    EXPECT_EQ(window->LogRows().size(), before + 2);
}

TEST(GUIFrameMain, TheLogListKeepsTheNewestRows)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    for (int line = 0; line < GUIFrameMain::kMaxLogRows + 10; ++line)
        window->On_LogMessage("Logic", Tamsel::LOG_LEVEL_INFO, ("line " + std::to_string(line)).c_str());
    const auto rows = window->LogRows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(GUIFrameMain::kMaxLogRows));
    EXPECT_EQ(rows.back().text, wxString::Format("line %d", GUIFrameMain::kMaxLogRows + 9));
}

// The time column reads the local time the way the rest of the program does: from the engine's clock.
TEST(GUIFrameMain, ALogRowShowsTheLocalTimeOfTheEngineClock)
{
    MainWindowWorld world;
    Tamsel::ManualClock clock(LocalWallTime(2016, 1, 2, 9, 5, 3));
    Tamsel::ScopedClock useClock(clock);
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    window->On_LogMessage("Logic", Tamsel::LOG_LEVEL_INFO, "a line");
    EXPECT_EQ(window->LogRows().back().time, "09:05:03");
}

// The help opens once for each version the program runs as.
TEST(GUIFrameMain, HelpOpensOnANewVersionOnly)
{
    const struct {
        std::optional<std::string> shownFor;
        bool opens;
    } cases[] = {{std::nullopt, true}, {"3.01", true}, {"3.02 ", true}, {"3.02", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownFor.value_or("none"));
        MainWindowWorld world("0.9.1.4053", c.shownFor);
        {
            WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
            EXPECT_EQ(g_frameHelp != nullptr, c.opens);
            std::string stored;
            EXPECT_TRUE(Platform::RegKey(Platform::HKEY_CURRENT_USER, kProgramRegistryKey).QueryValue("Version", stored));
            EXPECT_EQ(stored, "3.02");
        }
        if (g_frameHelp)
            GuiTest::DestroyWindow{}(g_frameHelp);
        // The next start of the same version opens none.
        WindowPtr<MainWindowProbe> again(new MainWindowProbe(nullptr));
        EXPECT_EQ(g_frameHelp, nullptr);
    }
}

TEST(GUIFrameMain, StartSetsTheStartTimeOnceAndShowsTheLiveView)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    wxRibbonToolBarEvent press;
    window->OnRibbonToolStartStop(press);
    EXPECT_TRUE(world.robot.thinking);
    EXPECT_EQ(window->Header().m_notebookMain->GetSelection(), 5);
    const wxString started = window->Overview().m_textStartTime->GetValue();
    EXPECT_EQ(started.size(), 19u) << started;

    world.robot.StopThinking();
    window->Header().m_notebookMain->SetSelection(0);
    window->OnRibbonToolStartStop(press);
    EXPECT_TRUE(world.robot.thinking);
    EXPECT_EQ(window->Header().m_notebookMain->GetSelection(), 5);
    EXPECT_EQ(window->Overview().m_textStartTime->GetValue(), started) << "the first start's time stays";
}

// Screenshots become pictures of the live view on the main thread; a frame that cannot be one is
// dropped and the view keeps the last picture.
TEST(GUIFrameMain, ScreenshotsReachTheLiveView)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    wxImageShower* view = window->Realtime().m_imageShowerRealtime;
    window->Show();
    GuiTest::ShowPageOf(view);
    std::vector<unsigned char> frame(800 * 666 * 4, 0x40);
    EXPECT_TRUE(world.robot.present.OnScreenshot(800, 666, 32, frame.data(), static_cast<std::uint32_t>(frame.size())));
    EXPECT_EQ(view->GetBitmap(), nullptr) << "only the main thread makes the picture";
    GuiTest::Flush();
    ASSERT_NE(view->GetBitmap(), nullptr);
    EXPECT_EQ(view->GetBitmap()->GetSize(),
              wxImageShower::PictureArea(view->GetClientSize(), wxSize(800, 666)).GetSize())
        << "the picture has the size the view shows it";
    const wxBitmap* shown = view->GetBitmap();

    world.robot.present.OnScreenshot(800, 666, 16, frame.data(), static_cast<std::uint32_t>(frame.size()));
    world.robot.present.OnScreenshot(800, 666, 32, frame.data(), 100);
    world.robot.present.OnScreenshot(800, 666, 32, nullptr, 0);
    GuiTest::Flush();
    EXPECT_EQ(view->GetBitmap(), shown);
}

// A worker hands frames over while the window is destroyed: the window waits for the hand-over
// under way, later ones go nowhere, and the frames still queued go with the window (run under
// AddressSanitizer, a frame used after the window or never freed would be reported).
TEST(GUIFrameMain, FramesFromAWorkerWhileTheWindowIsDestroyed)
{
    MainWindowWorld world;
    auto* window = new MainWindowProbe(nullptr);
    const std::vector<unsigned char> frame(80 * 66 * 4, 0x80);
    std::atomic<int> handed{0};
    std::atomic<int> delivered{0};
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i) {
            if (world.robot.present.OnScreenshot(80, 66, 32, frame.data(), static_cast<std::uint32_t>(frame.size())))
                ++delivered;
            ++handed;
        }
    });
    while (handed < 100)
        std::this_thread::yield();
    GuiTest::DestroyWindow{}(window);
    worker.join();
    EXPECT_EQ(handed, 1000);
    EXPECT_GE(delivered, 100);
    EXPECT_FALSE(world.robot.present.IsSet());
}

// Log lines written on other threads while the window goes: the detach waits for the line under way.
TEST(GUIFrameMain, LogLinesFromOtherThreadsWhileTheWindowIsDestroyed)
{
    MainWindowWorld world;
    auto* window = new MainWindowProbe(nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&] {
            while (!stop) {
                TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "busy");
                ++written;
            }
        });
    while (written < 400)
        std::this_thread::yield();
    GuiTest::DestroyWindow{}(window);
    const int atDestruction = written;
    while (written < atDestruction + 400)
        std::this_thread::yield();
    stop = true;
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(Tamsel::LogManager::getSingleton().GetLogListener(), nullptr);
}

namespace {

// Looks at the box a handler shows, and may act meanwhile, as the player would before answering.
class InspectBox : public wxExpectModalBase<wxMessageDialog, InspectBox> {
public:
    explicit InspectBox(std::function<void(wxMessageDialog&)> inspect) : m_inspect(std::move(inspect)) {}

protected:
    int OnInvoked(wxMessageDialog* box) const override
    {
        m_inspect(*box);
        return wxID_OK;
    }

private:
    std::function<void(wxMessageDialog&)> m_inspect;
};

} // namespace

// The states' alerts become message boxes on the main thread, with the icon of their severity.
// While one is open the queue waits: the ticks of the box's event loop do not dispatch beneath it.
TEST(GUIFrameMain, AlertsOfTheStatesAreShownOneAtATime)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    window->DrainQueue();
    const struct {
        std::int32_t severity;
        long icon;
    } cases[] = {{0, wxICON_INFORMATION}, {1, wxICON_WARNING}, {2, wxICON_ERROR}, {7, wxICON_ERROR}};
    for (const auto& c : cases) {
        world.robot.RaiseAlert("Error", "BlueStacks hooked failed!", c.severity);
        window->PostPacket(ProtocolUILogic_Client::MakePacket_LogMessage("Logic", Tamsel::LOG_LEVEL_INFO, "after"));
        const std::size_t rowsBefore = window->LogRows().size();
        bool inspected = false;
        wxTEST_DIALOG(window->DrainQueue(), InspectBox([&](wxMessageDialog& box) {
                          inspected = true;
                          EXPECT_EQ(box.GetCaption(), "Error");
                          EXPECT_EQ(box.GetMessage(), "BlueStacks hooked failed!");
                          EXPECT_TRUE(box.GetMessageDialogStyle() & c.icon) << c.severity;
                          // The robot logged the alert before it posted it: that line is shown already.
                          ASSERT_EQ(window->LogRows().size(), rowsBefore + 1);
                          EXPECT_EQ(window->LogRows().back().text, "Error: BlueStacks hooked failed!");
                          window->DrainQueue();
                          EXPECT_EQ(window->LogRows().size(), rowsBefore + 1) << "dispatched under the box";
                      }));
        EXPECT_TRUE(inspected);
        ASSERT_FALSE(window->LogRows().empty());
        EXPECT_EQ(window->LogRows().back().text, "after");
    }
}

// Lines that come while the Realtime page is out of sight wait for it. The window that goes while
// another window stays is hidden as it goes: its destruction has begun, and no handler of its own
// shows the waiting lines then (the list's events, raised while the toolkit was still going through
// the window's handlers of the hiding, made it read past their end).
TEST(GUIFrameMain, GoesWithLinesWaitingWhileAnotherWindowStays)
{
    MainWindowWorld world;
    WindowPtr<wxFrame> other(new wxFrame(nullptr, wxID_ANY, "another window"));
    other->Show(true);
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    window->Show(true);
    window->Header().m_notebookMain->SetSelection(0);
    window->On_LogMessage("Logic", Tamsel::LOG_LEVEL_INFO, "a line while the Overview page is in front");

    window.reset();
}
