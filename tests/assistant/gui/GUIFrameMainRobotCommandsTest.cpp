#include "assistant/gui/GUIFrameBulletin.h"
#include "assistant/gui/GUIFrameHelp.h"
#include "platform/registry/RegKey.h"
#include "platform/registry/RegistryStore.h"
#include "platform/window/RecordingWindowSystem.h"
#include "platform/window/WindowApi.h"
#include "protocol/ProtocolUILogic_Client.h"
#include "protocol/ProtocolUILogic_Server.h"
#include "tests/assistant/gui/RobotCommandsTestSupport.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/engine/ScratchFolder.h"

#include "engine/log/Logging.h"
#include "engine/text/StringUtil.h"

#include <gtest/gtest.h>

#include <wx/app.h>

#include <future>
#include <mutex>

using GuiTest::ExpectBox;
using GuiTest::WindowPtr;

namespace {

constexpr const char* kRobotIsWorking = "Robot is working, operate this when it is idle.";
constexpr const char* kLocaleDataMissing = "Some data for this locale is missing! Robot may NOT work property.";
constexpr const char* kRenderModeKey = "SOFTWARE\\BlueStacks\\Guests\\Android\\Config";

ExpectBox Hint(const char* text)
{
    return ExpectBox("Hint", text, wxOK, wxICON_INFORMATION, wxID_OK);
}

ExpectBox Refusal(const char* caption, const char* text)
{
    return ExpectBox(caption, text, wxOK, wxICON_ERROR, wxID_OK);
}

ExpectBox QuitQuestion(int answer)
{
    return ExpectBox("Question", "Robot is still working, quit program?", wxYES_NO, wxICON_INFORMATION, answer);
}

Tamsel::WString Wide(const std::string& text)
{
    Tamsel::WString wide;
    Tamsel::StringUtil::Utf8ToWide(Tamsel::String(text.c_str()), wide);
    return wide;
}

// A template whose image is nowhere: any reload that concerns it fails.
void AddMissingTemplate(Robot& robot)
{
    Ravelin::SSubSceneInfo info;
    info.key = "missing";
    info.filePath = "no_such_template.png";
    info.locale = true;
    info.xmas = true;
    robot.subScenes["missing"] = SMatchSubScene{info, nullptr, {}, nullptr};
}

// The "Logic" lines the window's log list shows, from the row on.
std::vector<std::string> ShownLines(RobotCommandsProbe& window, std::size_t from = 0)
{
    window.DrainQueue();
    std::vector<std::string> lines;
    const auto rows = window.LogRows();
    for (std::size_t row = from; row < rows.size(); ++row)
        lines.push_back(rows[row].text.utf8_string());
    return lines;
}

// Whether the window heard of an emulator restart since the last look: the robot's restart tells it
// the emulator is shown, before it asks the emulator manager.
bool RestartWasAsked(RobotCommandsProbe& window)
{
    const std::uint32_t shown = ProtocolUILogic_Client::MakePacket_BSVisibleChanged(true)->GetMessageId();
    bool asked = false;
    for (Tamsel::PacketPtr packet; window.uiPacketQueue.Pop(packet);)
        asked = asked || packet->GetMessageId() == shown;
    return asked;
}

// The emulator's window, where the emulator manager finds it, in a window system of the test's own.
struct EmulatorWindow {
    explicit EmulatorWindow(Platform::RECT rect)
    {
        Platform::WindowInfo info;
        info.title = u"BlueStacks App Player";
        info.rect = rect;
        info.clientOffset = {0, 34};
        info.clientWidth = rect.Width();
        info.clientHeight = rect.Height() - 34;
        info.style = Platform::WS_OVERLAPPEDWINDOW | Platform::WS_VISIBLE;
        handle = windows.AddWindow(info);
    }
    Platform::WindowInfo Info() const { return *windows.GetInfo(handle); }

    Platform::RecordingWindowSystem windows;
    Platform::ScopedWindowSystem useWindows{windows};
    HWND handle = nullptr;
};

} // namespace

// Whether the window goes, for every way through the close's two questions.
TEST(RobotCommands, CloseMatrix)
{
    enum ESave { eNotAsked, eSaved, eWriteFails, eDialogCancelled };
    struct Case {
        const char* name;
        bool started;
        bool modified;
        int quitAnswer;  // 0: not asked
        int saveAnswer;  // 0: not asked
        ESave save;
        bool destroyed;
    };
    const Case cases[] = {
        {"idle and saved", false, false, 0, 0, eNotAsked, true},
        {"working, stay", true, false, wxID_NO, 0, eNotAsked, false},
        {"working, quit", true, false, wxID_YES, 0, eNotAsked, true},
        {"modified, do not save", false, true, 0, wxID_NO, eNotAsked, true},
        {"modified, cancel", false, true, 0, wxID_CANCEL, eNotAsked, false},
        {"modified, saved", false, true, 0, wxID_YES, eSaved, true},
        {"modified, the write fails", false, true, 0, wxID_YES, eWriteFails, false},
        {"modified, the file dialog cancelled", false, true, 0, wxID_YES, eDialogCancelled, false},
        {"working and modified, saved", true, true, wxID_YES, wxID_YES, eSaved, true},
        {"working and modified, cancel", true, true, wxID_YES, wxID_CANCEL, eNotAsked, false},
        {"working and modified, stay", true, true, wxID_NO, 0, eNotAsked, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        MainWindowWorld world;
        auto* window = new RobotCommandsProbe(nullptr);
        GUIFrameHelp::Open();
        world.robot.thinking = c.started;
        world.app.settingsModified = c.modified;
        world.app.settingsPathChosen = c.save != eDialogCancelled;
        world.app.settingsPath = Wide(c.save == eWriteFails ? folder / "missing/folder/x.coc" : folder / "x.coc");
        if (c.save == eDialogCancelled)
            window->fileAnswers = {Tamsel::WString()};

        std::vector<ExpectBox> boxes;
        if (c.quitAnswer)
            boxes.push_back(QuitQuestion(c.quitAnswer));
        if (c.saveAnswer)
            boxes.emplace_back("Save setting?", "Setting has been modified, save it?", wxYES_NO | wxCANCEL,
                               wxICON_INFORMATION, c.saveAnswer);
        if (c.save == eWriteFails)
            boxes.push_back(Refusal("Error", "Write file failed!"));
        WithBoxes(boxes, [&] { window->Close(); });

        EXPECT_EQ(wxTheApp->IsScheduledForDestruction(window), c.destroyed);
        EXPECT_EQ(window->closing.load(), c.destroyed);
        EXPECT_EQ(g_frameHelp == nullptr, c.destroyed) << "the help window goes with the main window";
        EXPECT_EQ(std::filesystem::exists(folder / "x.coc"), c.save == eSaved);
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "after the close");
        const auto shown = ShownLines(*window);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "after the close"), c.destroyed ? 0 : 1)
            << "a closing window shows no more lines";
        if (!c.destroyed)
            window->Destroy();
        if (g_frameHelp)
            g_frameHelp->Destroy();
        GuiTest::Flush();
        EXPECT_EQ(g_frameHelp, nullptr);
    }
}

// The close from the tray's menu cannot be vetoed; a "stay" answer still keeps the window.
TEST(RobotCommands, AForcedCloseStillAsks)
{
    MainWindowWorld world;
    world.app.settingsModified = false;
    WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
    world.robot.thinking = true;
    wxTEST_DIALOG(window->Close(true), QuitQuestion(wxID_NO));
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(&*window));
    world.robot.thinking = false;
}

// The two language tools act as a pair; a change while the robot works is refused and both tools
// show the language still in use.
TEST(RobotCommands, GameLanguageTable)
{
    struct Case {
        const char* name;
        bool started;
        int language;   // before
        int clicked;    // the tool clicked; its state flips as a click flips it
        bool dataMissing;
        int expected;   // after
        const char* box;
    };
    const Case cases[] = {
        {"Chinese to English", false, 0, ID_RIBBON_COC_ENGLISH, false, 1, "COC Language changed successfully!"},
        {"English to Chinese", false, 1, ID_RIBBON_COC_CHINESE, false, 0, "COC Language changed successfully!"},
        {"the checked Chinese tool", false, 0, ID_RIBBON_COC_CHINESE, false, 1, "COC Language changed successfully!"},
        {"the checked English tool", false, 1, ID_RIBBON_COC_ENGLISH, false, 0, "COC Language changed successfully!"},
        {"data missing", false, 0, ID_RIBBON_COC_ENGLISH, true, 1, kLocaleDataMissing},
        {"working, English clicked", true, 0, ID_RIBBON_COC_ENGLISH, false, 0, kRobotIsWorking},
        {"working, the checked tool clicked", true, 1, ID_RIBBON_COC_ENGLISH, false, 1, kRobotIsWorking},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowWorld world;
        world.app.gameLanguage = c.language;
        WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
        if (c.dataMissing)
            AddMissingTemplate(world.robot);
        world.robot.thinking = c.started;
        wxRibbonToolBar* tools = window->Header().m_ribbonToolsCOCLanguage;
        tools->ToggleTool(c.clicked, !tools->GetToolState(c.clicked));
        wxRibbonToolBarEvent click(wxEVT_RIBBONTOOLBAR_CLICKED, c.clicked);
        const bool succeeds = std::string(c.box) == "COC Language changed successfully!";
        const ExpectBox box = succeeds ? Hint(c.box) : Refusal(c.started ? "Hint" : "Error", c.box);
        wxTEST_DIALOG(window->OnRibbonToolCOCLanguage(click), box);
        EXPECT_EQ(world.app.gameLanguage.load(), c.expected);
        EXPECT_EQ(tools->GetToolState(ID_RIBBON_COC_CHINESE), c.expected == 0);
        EXPECT_EQ(tools->GetToolState(ID_RIBBON_COC_ENGLISH), c.expected != 0);
        world.robot.thinking = false;
    }
}

// Newer emulators without OpenGL rendering are moved out of sight and back; the others are hidden
// and shown by the robot.
TEST(RobotCommands, ShowHideVersionMatrix)
{
    struct Case {
        const char* name;
        std::optional<std::string> version;
        bool openGL;
        Platform::RECT start;
        // The window's place after the first and the second press.
        Platform::RECT first, second;
        bool hiddenAfterFirst;
        bool broughtToFront; // by the second press
    };
    const Platform::RECT onScreen{300, 200, 1100, 900};
    const Platform::RECT outOfSight{-795, -670, 5, 30};
    const Case cases[] = {
        {"no emulator", std::nullopt, false, onScreen, onScreen, onScreen, false, false},
        {"0.9.1.0", "0.9.1.0", false, onScreen, onScreen, onScreen, true, false},
        {"0.8.10.3096", "0.8.10.3096", false, onScreen, onScreen, onScreen, true, false},
        {"newer, OpenGL", "0.9.1.4053", true, onScreen, onScreen, onScreen, true, false},
        {"newer", "0.9.1.4053", false, onScreen, outOfSight, onScreen, false, true},
        {"newer, off screen at first", "0.9.1.4053", false, outOfSight, {50, 20, 850, 720}, outOfSight, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatorWindow emulator(c.start);
        MainWindowWorld world(c.version, "3.02", std::make_unique<ApplicationServices>(), true);
        world.emulator->glRenderModeOne = c.openGL;
        std::optional<WindowPtr<RobotCommandsProbe>> window;
        if (c.version)
            window.emplace(new RobotCommandsProbe(nullptr));
        else
            wxTEST_DIALOG(window.emplace(new RobotCommandsProbe(nullptr)),
                          Refusal("Error", "You have NOT installed the right version of BlueStacks. Quillfern will "
                                           "NOT work."));
        wxRibbonToolBarEvent press(wxEVT_RIBBONTOOLBAR_CLICKED, ID_RIBBON_SHOW_HIDE_BS);
        (**window).OnRibbonToolShowHideBS(press);
        EXPECT_EQ(emulator.Info().rect, c.first);
        EXPECT_EQ(emulator.Info().IsVisible(), !c.hiddenAfterFirst);
        emulator.windows.ClearCalls();
        (**window).OnRibbonToolShowHideBS(press);
        EXPECT_EQ(emulator.Info().rect, c.second);
        EXPECT_TRUE(emulator.Info().IsVisible());
        EXPECT_EQ(!emulator.windows.Calls(Platform::WindowOp::eSetForeground).empty(), c.broughtToFront);
    }
}

TEST(RobotCommands, LevelsUpToSevenPreferGoldAndElixir)
{
    MainWindowWorld world;
    WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
    wxChoice* level = window->Overview().m_choiceLevel;
    wxChoice* prefer = window->Overview().m_choicePrefer;
    for (int chosen = 0; chosen < static_cast<int>(level->GetCount()); ++chosen) {
        prefer->SetSelection(2);
        level->SetSelection(chosen);
        wxCommandEvent change(wxEVT_CHOICE, level->GetId());
        window->OnChoiceLevel(change);
        EXPECT_EQ(prefer->GetSelection(), chosen <= 2 ? 0 : 2) << level->GetString(chosen);
    }
}

TEST(RobotCommands, GameClientChangeCopiesItsKeyMappingOnce)
{
    MainWindowWorld world;
    WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
    const std::size_t before = ShownLines(*window).size();
    wxChoice* client = window->Header().m_choiceCOCClient;
    wxCommandEvent change(wxEVT_CHOICE, client->GetId());
    client->SetSelection(6);
    window->OnChoiceCOCClient(change);
    EXPECT_EQ(world.app.gameClient.load(), 6);
    window->OnChoiceCOCClient(change);
    EXPECT_EQ(ShownLines(*window, before), std::vector<std::string>{"COC game client changed to OPPO."})
        << "choosing the client in use again does nothing";
}

TEST(RobotCommands, ResetStatsZeroesTheCountersButNotTheStartOrTheTownHall)
{
    MainWindowWorld world;
    WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
    FrameMainOverviewPage& page = window->Overview();
    for (wxTextCtrl* box : {page.m_textGoldTotalLoot, page.m_textDarkElixirCurrent, page.m_textGoldElixirPerDay,
                            page.m_textAvgSearchTimes, page.m_textIdleBuilders, page.m_textStartTime,
                            page.m_textStatsTownHall})
        box->ChangeValue("42");
    wxCommandEvent press(wxEVT_BUTTON, page.m_buttonResetStats->GetId());
    window->OnButtonClickResetStats(press);
    EXPECT_EQ(page.m_textGoldTotalLoot->GetValue(), "0");
    EXPECT_EQ(page.m_textDarkElixirCurrent->GetValue(), "0");
    EXPECT_EQ(page.m_textGoldElixirPerDay->GetValue(), "0/0");
    EXPECT_EQ(page.m_textAvgSearchTimes->GetValue(), "0");
    EXPECT_EQ(page.m_textIdleBuilders->GetValue(), "0");
    EXPECT_EQ(page.m_textStartTime->GetValue(), "42");
    EXPECT_EQ(page.m_textStatsTownHall->GetValue(), "42");
    Tamsel::PacketPtr posted;
    ASSERT_TRUE(world.robot.uiQueue.Pop(posted));
    EXPECT_EQ(posted->GetMessageId(), ProtocolUILogic_Server::MakePacket_ResetStats()->GetMessageId());
}

// The reload's error box waits for the player without the settings mutex, which the robot needs on
// every tick.
TEST(RobotCommands, ChristmasStoresTheFlagAndReleasesTheSettingsBeforeItsBox)
{
    MainWindowWorld world;
    WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
    world.app.settingsModified = false;
    AddMissingTemplate(world.robot);
    wxCheckBox* christmas = window->System().m_checkChristmasVersion;
    wxCommandEvent click(wxEVT_CHECKBOX, christmas->GetId());

    christmas->SetValue(true);
    bool robotCouldCopy = false;
    const ExpectBoxWhile box("Error", kLocaleDataMissing, wxOK, wxICON_ERROR, wxID_OK, [&] {
        robotCouldCopy = std::async(std::launch::async, [&] {
                             if (!world.app.settingsMutex.TryLock())
                                 return false;
                             world.app.settingsMutex.Unlock();
                             return true;
                         }).get();
    });
    wxTEST_DIALOG(window->OnCheckChristmasVersion(click), box);
    EXPECT_TRUE(robotCouldCopy);
    EXPECT_TRUE(world.app.settings.sys.christmasVersion);
    EXPECT_TRUE(world.app.settingsModified);
    EXPECT_TRUE(window->GetTitle().EndsWith("*"));

    // While the robot works the click is taken back.
    world.robot.thinking = true;
    christmas->SetValue(false);
    wxTEST_DIALOG(window->OnCheckChristmasVersion(click), Refusal("Hint", kRobotIsWorking));
    EXPECT_TRUE(christmas->GetValue());
    EXPECT_TRUE(world.app.settings.sys.christmasVersion);
    world.robot.thinking = false;
}

// Patching writes the emulator's render mode; a write the registry refuses is reported, not
// claimed as done.
TEST(RobotCommands, RenderModeTable)
{
    // A registry that can refuse every change.
    class SealableRegistry : public Platform::RegistryStore {
    public:
        bool sealed = false;

    protected:
        bool Read(const std::function<void(const Platform::RegistryTree&)>& read) override
        {
            read(m_tree);
            return true;
        }
        bool Modify(const std::function<bool(Platform::RegistryTree&)>& change) override
        {
            Platform::RegistryTree changed = m_tree;
            if (sealed || !change(changed))
                return false;
            m_tree = changed;
            return true;
        }

    private:
        Platform::RegistryTree m_tree;
    };
    struct Case {
        const char* name;
        bool keyExists;
        std::optional<std::string> value; // as text; none: no value
        int button;
        bool sealed;
        std::optional<std::string> valueAfter;
        const char* box; // none: no box
        bool openGLAfter;
    };
    const Case cases[] = {
        {"no key", false, std::nullopt, ID_BUTTON_BACKEND_PATCH, false, std::nullopt,
         "Failed! Maybe BlueStacks installed error.", false},
        {"no value", true, std::nullopt, ID_BUTTON_BACKEND_PATCH, false, std::nullopt, nullptr, false},
        {"patch", true, "2", ID_BUTTON_BACKEND_PATCH, false, "1", "Patched OK! Need restart BlueStacks.", true},
        {"patched already", true, "1", ID_BUTTON_BACKEND_PATCH, false, "1", "Already Patched or need NOT patch!",
         false},
        {"unpatch", true, "1", ID_BUTTON_BACKEND_UNPATCH, false, "2", "UnPatched OK! Need restart BlueStacks.", false},
        {"unpatched already", true, "2", ID_BUTTON_BACKEND_UNPATCH, false, "2", "Already UnPatched!", false},
        {"unreadable", true, "fast", ID_BUTTON_BACKEND_PATCH, false, "1", "Patched OK! Need restart BlueStacks.", true},
        {"write refused", true, "2", ID_BUTTON_BACKEND_PATCH, true, "2", "Failed! Maybe BlueStacks installed error.",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainWindowWorld world;
        WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
        RestartWasAsked(*window);
        SealableRegistry registry;
        Platform::ScopedRegistry useRegistry(registry);
        Platform::RegKey key(Platform::HKEY_LOCAL_MACHINE, kRenderModeKey);
        if (c.keyExists)
            key.Create();
        if (c.value && *c.value != "fast")
            key.SetValue("GlRenderMode", static_cast<std::uint32_t>(std::stoul(*c.value)));
        else if (c.value)
            key.SetValue("GlRenderMode", *c.value);
        registry.sealed = c.sealed;
        world.emulator->glRenderModeOne = false;

        wxCommandEvent press(wxEVT_BUTTON, c.button);
        if (c.box) {
            const bool failed = std::string(c.box).starts_with("Failed");
            wxTEST_DIALOG(window->OnButtonClickBackendPatch(press),
                          failed ? Refusal("Error", c.box) : Hint(c.box));
        } else {
            window->OnButtonClickBackendPatch(press);
        }
        std::string after;
        EXPECT_EQ(key.QueryValue("GlRenderMode", after) ? std::optional(after) : std::nullopt, c.valueAfter);
        EXPECT_EQ(world.emulator->glRenderModeOne.load(), c.openGLAfter);
        EXPECT_EQ(RestartWasAsked(*window), c.valueAfter != c.value && c.valueAfter.has_value());
    }
}

TEST(RobotCommands, ResolutionAndInstallNeedTheEmulator)
{
    MainWindowWorld world(std::nullopt);
    std::optional<WindowPtr<RobotCommandsProbe>> window;
    wxTEST_DIALOG(window.emplace(new RobotCommandsProbe(nullptr)),
                  Refusal("Error", "You have NOT installed the right version of BlueStacks. Quillfern will NOT work."));
    wxCommandEvent resolution(wxEVT_BUTTON, ID_BUTTON_1280X800);
    wxTEST_DIALOG((**window).OnButtonClickResolution(resolution), Refusal("Warning", "BlueStacks is NOT found!"));
    wxCommandEvent install(wxEVT_BUTTON, wxID_ANY);
    wxTEST_DIALOG((**window).OnButtonClickInstallApk(install), Hint("You need install BlueStacks first!"));
    EXPECT_TRUE((**window).fileDialogs.empty());
}

TEST(RobotCommands, ResolutionWritesTheFrameBufferAndOffersARestart)
{
    MainWindowWorld world;
    WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
    wxCommandEvent press(wxEVT_BUTTON, ID_BUTTON_1280X800);
    // Without the emulator's frame-buffer key nothing is written and nothing is asked.
    window->OnButtonClickResolution(press);

    Platform::RegKey frameBuffer(Platform::HKEY_LOCAL_MACHINE, "Software\\BlueStacks\\Guests\\Android\\FrameBuffer\\0");
    frameBuffer.Create();
    RestartWasAsked(*window);
    wxTEST_DIALOG(window->OnButtonClickResolution(press),
                  ExpectBox("Question", "Need restart BlueStacks, restart it?", wxYES_NO, wxICON_INFORMATION, wxID_NO));
    EXPECT_FALSE(RestartWasAsked(*window));
    std::uint32_t width = 0, height = 0;
    EXPECT_TRUE(frameBuffer.QueryValue("WindowWidth", width));
    EXPECT_TRUE(frameBuffer.QueryValue("WindowHeight", height));
    EXPECT_EQ(width, 1280u);
    EXPECT_EQ(height, 800u);

    wxCommandEvent unknown(wxEVT_BUTTON, 4711);
    wxTEST_DIALOG(window->OnButtonClickResolution(unknown),
                  ExpectBox("Question", "Need restart BlueStacks, restart it?", wxYES_NO, wxICON_INFORMATION, wxID_YES));
    EXPECT_TRUE(frameBuffer.QueryValue("WindowWidth", width));
    EXPECT_EQ(width, 800u) << "any other button is the size the robot needs";
    EXPECT_TRUE(RestartWasAsked(*window));

    // The restart needs to know where the emulator is installed.
    window->System().m_textInstalledPath->ChangeValue("");
    wxCommandEvent restart(wxEVT_BUTTON, window->System().m_buttonStartRestart->GetId());
    window->OnButtonClickRestartBS(restart);
    EXPECT_FALSE(RestartWasAsked(*window));
}

TEST(RobotCommands, InstallApkOffersApkFiles)
{
    MainWindowWorld world;
    WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
    window->fileAnswers = {Tamsel::WString()};
    wxCommandEvent press(wxEVT_BUTTON, wxID_ANY);
    window->OnButtonClickInstallApk(press);
    ASSERT_EQ(window->fileDialogs.size(), 1u);
    EXPECT_EQ(window->fileDialogs[0].caption, "Browse APK file");
    EXPECT_EQ(window->fileDialogs[0].wildcard, "*.apk");
    EXPECT_EQ(window->fileDialogs[0].style, wxFD_OPEN);
}

TEST(RobotCommands, ScreenshotFolderCommands)
{
    MainWindowWorld world;
    WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
    ScratchFolder home;
    GuiTest::ScopedWorkingDirectory inHome(home.Dir());
    wxCommandEvent press(wxEVT_BUTTON, wxID_ANY);
    wxTEST_DIALOG(window->OnButtonClickCleanNow(press), Hint("Cleaned 0 files."));
    window->OnButtonClickOpenFolder(press);
    ASSERT_EQ(window->opened.size(), 1u);
    Tamsel::String opened;
    Tamsel::StringUtil::WideToUtf8(window->opened[0], opened);
    EXPECT_TRUE(std::string(opened.c_str()).ends_with("/screenshots/")) << opened;
    EXPECT_TRUE(opened.c_str()[0] == '/') << opened;
}

TEST(RobotCommands, InterfaceLanguageTakesEffectAtTheNextStart)
{
    MainWindowWorld world;
    WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
    window->System().m_choiceUILanguage->SetSelection(3);
    wxCommandEvent change(wxEVT_CHOICE, window->System().m_choiceUILanguage->GetId());
    wxTEST_DIALOG(window->OnChoiceUILanguage(change),
                  Hint("UI Language has been changed, restart the program to take effect."));
    EXPECT_EQ(world.app.uiLanguage.load(), 3);
}

// A hidden or minimised emulator is brought up before the pick starts.
TEST(RobotCommands, PickShowsTheEmulatorFirst)
{
    struct Case {
        const char* name;
        int showCommand;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"shown", Platform::SW_SHOWNORMAL, {}},
        {"hidden", Platform::SW_HIDE, {"hWndBS is not visible"}},
        {"minimised", Platform::SW_MINIMIZE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatorWindow emulator({100, 100, 900, 800});
        MainWindowWorld world("0.9.1.4053", "3.02", std::make_unique<ApplicationServices>(), true);
        WindowPtr<RobotCommandsProbe> window(new RobotCommandsProbe(nullptr));
        window->Show();
        GuiTest::Flush();
        Platform::ShowWindow(emulator.handle, c.showCommand);
        const std::size_t before = ShownLines(*window).size();
        wxCommandEvent press(wxEVT_BUTTON, ID_BUTTON_UPGRADE_PICK_LAST);
        window->OnButtonClickPick(press);
        EXPECT_EQ(ShownLines(*window, before), c.lines);
        EXPECT_EQ(emulator.Info().showState, Platform::ShowState::eNormal);
        EXPECT_TRUE(window->picking);
        EXPECT_TRUE(window->HasCapture());
    }
}
