#include "engine/io/Path.h"
#include "protocol/ProtocolUILogic_Server.h"
#include "tests/assistant/gui/harness/AnswerDialog.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/mainwindow/RobotCommandsTestSupport.h"
#include "tests/engine/Eventually.h"
#include "tests/engine/ScratchFolder.h"
#include "tests/platform/FileBytes.h"
#include "tests/platform/ScopedEnvironment.h"

#include "engine/text/StringUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>

using GuiTest::ExpectBox;
using GuiTest::WindowPtr;

namespace {

constexpr const char* kRobotIsWorking = "Robot is working, operate this when it is idle.";
constexpr const char* kLocaleDataMissing = "Some data for this locale is missing! Robot may NOT work property.";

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

} // namespace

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

// When the desktop cannot show the folder the player is told which one: without xdg-open at once;
// when xdg-open finds nothing to show it with, once it has said so, which takes it seconds while the
// window goes on. A window closed meanwhile hears nothing more.
TEST(RobotCommands, AFolderThatCannotBeOpenedIsSaid)
{
    struct OpeningProbe : MainWindowProbe {
        using MainWindowProbe::MainWindowProbe;
        using GUIFrameMain::OnButtonClickOpenFolder;
    };
    MainWindowWorld world;
    WindowPtr<OpeningProbe> window(new OpeningProbe(nullptr));
    ScratchFolder home;
    GuiTest::ScopedWorkingDirectory inHome(home.Dir());
    // The program's relative paths are taken from its home, whatever the working folder.
    const Tamsel::String screenshots = Tamsel::Path("./screenshots/", true).ToString();
    const std::string folder(screenshots.begin(), screenshots.end());
    wxCommandEvent press(wxEVT_BUTTON, wxID_ANY);
    {
        ScratchFolder noPrograms;
        ScopedEnvironment path("PATH", noPrograms.Dir());
        wxTEST_DIALOG(window->OnButtonClickOpenFolder(press),
                      ExpectBox("Error",
                                wxString::FromUTF8("Can not open it: xdg-open (package xdg-utils) is missing.\n" + folder),
                                wxOK, wxICON_ERROR, wxID_OK));
    }

    // An xdg-open with nothing to open a folder with: it waits for the go, then fails as xdg-open does.
    ScratchFolder programs;
    const std::filesystem::path xdgOpen = std::filesystem::path(programs.Dir()) / "xdg-open";
    std::ofstream(xdgOpen) << "#!/bin/sh\necho $$ > \"$0.pid\"\n"
                              "while [ ! -e \"$0.go\" ]; do sleep 0.01; done\nexit 3\n";
    std::filesystem::permissions(xdgOpen, std::filesystem::perms::owner_all);
    ScopedEnvironment path("PATH", programs.Dir() + ":/usr/bin:/bin");
    std::ofstream(xdgOpen.string() + ".go") << "go";
    window->OnButtonClickOpenFolder(press);
    bool told = false;
    bool arrived = false;
    wxTEST_DIALOG(arrived = Eventually([&] {
                      GuiTest::Flush();
                      return told;
                  }),
                  GuiTest::AnswerDialog<wxMessageDialog>([&](wxMessageDialog& box) {
                      told = true;
                      EXPECT_EQ(box.GetCaption(), "Error");
                      EXPECT_EQ(box.GetMessage().utf8_string(),
                                "Can not open it: xdg-open failed with status 3.\n" + folder);
                      EXPECT_TRUE(box.GetMessageDialogStyle() & wxICON_ERROR);
                      return wxID_OK;
                  }));
    EXPECT_TRUE(arrived);

    std::filesystem::remove(xdgOpen.string() + ".go");
    std::filesystem::remove(xdgOpen.string() + ".pid");
    window->OnButtonClickOpenFolder(press);
    std::string pid;
    ASSERT_TRUE(Eventually([&] { return (pid = ReadBytes(xdgOpen.string() + ".pid")).ends_with('\n'); }));
    pid.pop_back();
    window.reset();
    std::ofstream(xdgOpen.string() + ".go") << "go";
    // Waited for once it has gone from /proc; any box after that fails the test.
    EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists("/proc/" + pid); }));
    GuiTest::Flush();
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
