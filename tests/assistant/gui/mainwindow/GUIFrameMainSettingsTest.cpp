#include "assistant/settings/SettingsDefaults.h"
#include "assistant/settings/SettingsFile.h"
#include "protocol/ProtocolUILogic_Server.h"
#include "tests/assistant/gui/harness/ExpectBox.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/mainwindow/MainWindowTestSupport.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <fstream>

using GuiTest::ExpectBox;
using GuiTest::Hint;
using GuiTest::WindowPtr;

namespace {

// What the window asked of the robot since the last look: message id and, for FeatureSwitchedOn,
// the feature.
struct SRequest {
    std::uint32_t id;
    std::int32_t feature;
    bool operator==(const SRequest&) const = default;
};

std::vector<SRequest> TakeRequests(Robot& robot)
{
    std::vector<SRequest> requests;
    for (Tamsel::PacketPtr packet; robot.uiQueue.Pop(packet);) {
        SRequest request{0, -1};
        *packet >> request.id;
        if (request.id == ProtocolUILogic_Server::eFeatureSwitchedOn)
            *packet >> request.feature;
        requests.push_back(request);
    }
    return requests;
}

const SRequest kSettingsChanged{ProtocolUILogic_Server::eSettingsChanged, -1};

SRequest FeatureOn(std::int32_t feature)
{
    return {ProtocolUILogic_Server::eFeatureSwitchedOn, feature};
}

// A click of the player: the control changes, then reports it.
void Click(wxCheckBox* check, bool checked)
{
    check->SetValue(checked);
    wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
    event.SetEventObject(check);
    event.SetInt(checked);
    check->GetEventHandler()->ProcessEvent(event);
}

Tamsel::WString Wide(const std::filesystem::path& path)
{
    const std::string text = path.string();
    return Tamsel::WString(text.begin(), text.end());
}

} // namespace

// Pushing the record into the controls is no change of the player's; a typed change is, at once.
// Until a file is loaded or saved, the title says the defaults are in use.
TEST(GUIFrameMainSettings, TypedChangesMarkTheSettingsModifiedPushesDoNot)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    world.app.settingsModified = false;
    window->UpdateTitle();
    world.app.settings.upgrade.reserveGold = 123456;
    window->PushSettingsIntoWidgets();
    EXPECT_FALSE(world.app.settingsModified);
    EXPECT_EQ(window->GetTitle(), "Quillfern: 3.02 - Default settings");

    window->Upgrade().m_textReserveGold->SetValue("7000");
    EXPECT_EQ(world.app.settings.upgrade.reserveGold, 7000);
    EXPECT_TRUE(world.app.settingsModified);
    EXPECT_EQ(window->GetTitle(), "Quillfern: 3.02 - Default settings*");

    world.app.settingsFromFile = true;
    window->UpdateTitle();
    EXPECT_EQ(window->GetTitle(), "Quillfern: 3.02 - default.coc*");
    world.app.settingsPath.clear();
    window->UpdateTitle();
    EXPECT_EQ(window->GetTitle(), "Quillfern: 3.02 - Untitiled.coc*");
}

// Before its other pages are built the window already shows what it is drawn with as it will stay:
// the title with the version, the game client the registry holds, the Account page's columns. The
// queue that feeds the other pages waits for them.
TEST(GUIFrameMainSettings, TheShownPartIsCompleteBeforeTheOtherPagesAreBuilt)
{
    MainWindowWorld world;
    world.app.gameClient = 3;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr, {}, {}, GuiTest::Pages::AsBuilt));
    EXPECT_TRUE(window->GetTitle().StartsWith("Quillfern: 3.02 - ")) << window->GetTitle();
    EXPECT_EQ(window->Header().m_choiceCOCClient->GetSelection(), 3);
    EXPECT_EQ(window->Account().m_listActivities->GetColumnCount(), 4);
    EXPECT_FALSE(window->uiQueueTimer.IsRunning());

    window->BuildRemainingPages();
    EXPECT_GT(window->Training().m_choiceBarracks1Training1->GetCount(), 0u);
    EXPECT_GT(window->Realtime().m_listLog->GetColumnCount(), 0);
    EXPECT_TRUE(window->uiQueueTimer.IsRunning());
    EXPECT_EQ(window->Header().m_choiceCOCClient->GetSelection(), 3);
}

// The Match/Combat page is built when the player first opens it: its controls then show the record
// as it stands by then, a choice's value brought into the choice's range, and showing it is no
// change of the player's.
TEST(GUIFrameMainSettings, TheMatchCombatPageShowsTheRecordWhenFirstOpened)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr, {}, {}, GuiTest::Pages::AsBuilt));
    world.app.settingsModified = false;
    world.app.settings.match.cupsBelow = 1777;
    world.app.settings.match.resourcePriority = 99;
    world.app.settings.randomWait = !world.app.settings.randomWait;

    GuiTest::ShowPageOf(window->Match().m_panelMatchCombat);
    const FrameMainMatchPage& match = window->Match();
    EXPECT_EQ(match.m_textKeepTrophiesLow->GetValue(), "1777");
    EXPECT_EQ(match.m_choicePriority->GetSelection(), static_cast<int>(match.m_choicePriority->GetCount()) - 1);
    EXPECT_EQ(match.m_checkDelayNextSearch->GetValue(), world.app.settings.randomWait);
    EXPECT_FALSE(world.app.settingsModified);
}

// The robot hears at once of boosting, walls and buildings switched on by the player, not of
// anything switched off, nor of other switches, nor of what a push of the record switches on.
TEST(GUIFrameMainSettings, FeatureSwitchedOnOnlyFromOffToOn)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    TakeRequests(world.robot);
    const struct {
        wxCheckBox* check;
        bool checked;
        std::vector<SRequest> posted;
    } clicks[] = {
        {window->Training().m_checkBoost, true, {FeatureOn(0)}},
        {window->Training().m_checkBoost, true, {}},
        {window->Training().m_checkBoost, false, {}},
        {window->Upgrade().m_checkWalls, true, {FeatureOn(1)}},
        {window->Upgrade().m_checkBuildings, true, {FeatureOn(2)}},
        {window->Overview().m_checkAutoGather, false, {}},
        {window->Overview().m_checkAutoGather, true, {}},
    };
    for (const auto& click : clicks) {
        Click(click.check, click.checked);
        EXPECT_EQ(TakeRequests(world.robot), click.posted) << click.check->GetLabel() << " " << click.checked;
    }
    EXPECT_TRUE(world.app.settings.upgrade.autoUpgradeBuildings);

    world.app.settings.training.enableBoost = false;
    window->PushSettingsIntoWidgets();
    world.app.settings.training.enableBoost = true;
    window->PushSettingsIntoWidgets();
    Click(window->Overview().m_checkAutoDonate, false);
    EXPECT_TRUE(TakeRequests(world.robot).empty());
}

// Save writes the current file without asking; Save As asks and makes the chosen file current;
// Load brings a saved record back into the record and the controls and tells the robot.
TEST(GUIFrameMainSettings, SaveAndLoadRoundTrip)
{
    MainWindowWorld world;
    TempFolder folder;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    world.app.settingsPath = Wide(folder / "current.coc");
    world.app.settings.match.cupsBelow = 1777;
    world.app.settings.donate.donateSetting.resize(2);
    wxRibbonToolBarEvent press;
    window->OnRibbonToolSave(press);
    EXPECT_TRUE(std::filesystem::exists(folder / "current.coc"));
    EXPECT_FALSE(world.app.settingsModified);
    EXPECT_EQ(window->GetTitle(), "Quillfern: 3.02 - current.coc");

    EXPECT_TRUE(window->fileDialogs.empty());

    world.app.settings.match.cupsBelow = 900;
    window->fileAnswers = {Wide(folder / "other.coc")};
    window->OnRibbonToolSaveAs(press);
    ASSERT_EQ(window->fileDialogs.size(), 1u);
    EXPECT_EQ(window->fileDialogs[0].caption, "Save settings to another file");
    EXPECT_EQ(window->fileDialogs[0].style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(window->fileDialogs[0].wildcard, "*.coc");
    EXPECT_EQ(world.app.settingsPath, Wide(folder / "other.coc"));
    EXPECT_EQ(window->GetTitle(), "Quillfern: 3.02 - other.coc");
    // Cancelled: nothing is written.
    world.app.settingsPathChosen = false;
    world.app.settingsModified = true;
    window->fileAnswers = {Tamsel::WString()};
    window->OnRibbonToolSave(press);
    EXPECT_EQ(window->fileDialogs.back().caption, "Save settings to a file");
    EXPECT_TRUE(world.app.settingsModified);

    const Ravelin::SCOCSettings saved = [&] {
        Ravelin::SCOCSettings copy = world.app.settings;
        copy.match.cupsBelow = 1777;
        return copy;
    }();
    world.app.settings.match.cupsBelow = 5;
    world.app.settingsModified = true;
    TakeRequests(world.robot);
    window->fileAnswers = {Wide(folder / "current.coc")};
    window->OnRibbonToolLoad(press);
    EXPECT_EQ(window->fileDialogs.back().caption, "Open a saved file");
    EXPECT_EQ(world.app.settings, saved);
    EXPECT_EQ(window->Match().m_textKeepTrophiesLow->GetValue(), "1777");
    EXPECT_EQ(window->donateModel->GetCount(), 2u);
    EXPECT_FALSE(world.app.settingsModified);
    EXPECT_EQ(window->GetTitle(), "Quillfern: 3.02 - current.coc");
    EXPECT_EQ(TakeRequests(world.robot), std::vector<SRequest>{kSettingsChanged});
}

// A file that cannot be loaded changes nothing: record, current file, modified flag and controls
// stay as they were, and the player is told why.
TEST(GUIFrameMainSettings, AFailedLoadChangesNothing)
{
    MainWindowWorld world;
    TempFolder folder;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    Ravelin::SCOCSettings valid = world.app.settings;
    valid.match.cupsBelow = 4242;
    const std::string whole = Ravelin::BuildSettingsFile(valid);
    const std::size_t bodyLength = whole.size() - Ravelin::kSettingsHeaderBytes;
    std::ofstream(folder / "cut.coc", std::ios::binary) << whole.substr(0, whole.size() - 10);
    // A mistake that keeps the body's length, so that the header's length holds.
    std::string broken = whole;
    broken[broken.find(':')] = ';';
    std::ofstream(folder / "broken.coc", std::ios::binary) << broken;
    Ravelin::SCOCSettings scratch;
    const std::string jsonError = Ravelin::ReadSettingsFile(folder / "broken.coc", scratch).detail;
    ASSERT_NE(jsonError.find("Line 1, Column"), std::string::npos) << jsonError;
    Ravelin::SCOCSettings outOfRange = valid;
    outOfRange.match.borderDistance = 99;
    std::ofstream(folder / "range.coc", std::ios::binary) << Ravelin::BuildSettingsFile(outOfRange);
    std::ofstream(folder / "noise.coc", std::ios::binary) << std::string(200, '\x9b');
    // A number where the file says a string, in as many bytes, so that the header's length holds.
    Ravelin::SCOCSettings mistyped = valid;
    mistyped.training.startMatchForce = 42;
    std::string mistypedFile = Ravelin::BuildSettingsFile(mistyped);
    const std::size_t force = mistypedFile.find(R"("startMatchForce":42)");
    ASSERT_NE(force, std::string::npos);
    mistypedFile.replace(force, 20, R"("startMatchForce":"")");
    std::ofstream(folder / "mistyped.coc", std::ios::binary) << mistypedFile;

    // The box names the file the player picked.
    const struct {
        const char* file;
        std::string reason;
    } cases[] = {
        {"broken.coc", "Wrong data:\n" + jsonError},
        {"cut.coc", "Wrong file length: the header says the settings take " + std::to_string(bodyLength) +
                        " bytes, they take " + std::to_string(bodyLength - 10)},
        {"range.coc", "match.borderDistance is 99; allowed: 3 to 15"},
        {"mistyped.coc", "Wrong data:\ntraining.startMatchForce is a text; allowed: 0 to 9"},
        {"noise.coc", "Wrong file format."},
        {"missing.coc", "The file cannot be opened."},
    };
    world.app.settings.match.cupsBelow = 1000;
    window->PushSettingsIntoWidgets();
    const Ravelin::SCOCSettings before = world.app.settings;
    const Tamsel::WString pathBefore = world.app.settingsPath;
    TakeRequests(world.robot);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        wxRibbonToolBarEvent press;
        window->fileAnswers = {Wide(folder / c.file)};
        const std::string message = "Load file failed!\n" + (folder / c.file).string() + "\n" + c.reason;
        wxTEST_DIALOG(window->OnRibbonToolLoad(press),
                      ExpectBox("Error", wxString::FromUTF8(message), wxOK, wxICON_ERROR, wxID_OK));
        EXPECT_EQ(world.app.settings, before);
        EXPECT_EQ(world.app.settingsPath, pathBefore);
        EXPECT_TRUE(world.app.settingsModified);
        EXPECT_EQ(window->Match().m_textKeepTrophiesLow->GetValue(), "1000");
        EXPECT_EQ(window->Match().m_textBorderDistance->GetValue(), "8");
        EXPECT_TRUE(TakeRequests(world.robot).empty());
    }
}

// A file without troop tuning gets the standard table.
TEST(GUIFrameMainSettings, LoadingAFileWithoutTuningFillsTheStandardTable)
{
    MainWindowWorld world;
    TempFolder folder;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    Ravelin::SCOCSettings untuned = world.app.settings;
    untuned.tune.policies.clear();
    std::string error;
    ASSERT_TRUE(Ravelin::WriteSettingsFile(folder / "untuned.coc", untuned, error)) << error;
    // The file is merged into the record: only a record without a table is left without one.
    world.app.settings.tune.policies.clear();
    wxRibbonToolBarEvent press;
    window->fileAnswers = {Wide(folder / "untuned.coc")};
    TakeRequests(world.robot);
    window->OnRibbonToolLoad(press);
    EXPECT_EQ(TakeRequests(world.robot), std::vector<SRequest>{kSettingsChanged});
    Ravelin::SCOCSettings standard;
    Ravelin::ResetTuneParams(standard, false);
    EXPECT_EQ(world.app.settings.tune, standard.tune);
}

TEST(GUIFrameMainSettings, GenerateFillsTheRecordAndTheControls)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    FrameMainOverviewPage& o = window->Overview();
    // Level 6 players cannot use dark elixir: the preference falls back to gold and elixir.
    o.m_choiceLevel->SetSelection(1);
    o.m_choicePrefer->SetSelection(1);
    world.app.settingsModified = false;
    TakeRequests(world.robot);
    wxCommandEvent press;
    wxTEST_DIALOG(window->OnButtonClickGenerate(press), Hint("Generate OK! Remember to save it."));
    EXPECT_EQ(o.m_choicePrefer->GetSelection(), 0);
    EXPECT_EQ(world.app.settings.match.cupsBelow, 630);
    EXPECT_TRUE(world.app.settings.match.keepCupsBelow);
    EXPECT_EQ(window->Match().m_textKeepTrophiesLow->GetValue(), "630");
    EXPECT_TRUE(world.app.settingsModified);
    EXPECT_TRUE(TakeRequests(world.robot).empty()) << "the robot reads the record on its next copy";
}

// Reset All is refused while the robot works; otherwise it puts every default back, the picked
// positions too, and the Pick buttons say so.
TEST(GUIFrameMainSettings, ResetAllSettings)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    world.app.settings.pickBuildings[8] = {300, 200};
    world.app.settings.upgrade.reserveGold = 1;
    window->PushSettingsIntoWidgets();
    wxButton* pick = window->Upgrade().m_buttonUpgradePick2;
    EXPECT_EQ(pick->GetLabel(), "(300, 200)");

    world.robot.thinking = true;
    wxCommandEvent press;
    wxTEST_DIALOG(window->OnButtonClickResetAllSettings(press),
                  Hint("Robot is working, operate this when it is idle.", wxICON_ERROR));
    EXPECT_EQ(world.app.settings.upgrade.reserveGold, 1);
    world.robot.thinking = false;

    TakeRequests(world.robot);
    wxTEST_DIALOG(window->OnButtonClickResetAllSettings(press),
                  ExpectBox("Success", "Settings reset successfully.", wxOK, wxICON_INFORMATION, wxID_OK));
    Ravelin::SCOCSettings standard;
    Ravelin::ResetSettings(standard);
    EXPECT_EQ(world.app.settings, standard);
    EXPECT_EQ(pick->GetLabel(), "Pick") << "an empty position shows the button's own label again";
    EXPECT_EQ(window->Upgrade().m_textReserveGold->GetValue(), "500000");
    EXPECT_EQ(TakeRequests(world.robot), std::vector<SRequest>{kSettingsChanged});
}

// Moving a rule keeps the selection on it and writes the order into the record; at either end
// nothing moves and nothing is marked modified.
TEST(GUIFrameMainSettings, DonateRulesMoveWithTheirSelection)
{
    MainWindowWorld world;
    WindowPtr<MainWindowProbe> window(new MainWindowProbe(nullptr));
    Ravelin::DonateInfoList rules(3);
    for (std::size_t i = 0; i < rules.size(); ++i)
        rules[i].troop = static_cast<std::int32_t>(i + 4);
    world.app.settings.donate.donateSetting = rules;
    window->PushSettingsIntoWidgets();
    wxDataViewCtrl* view = window->Donate().m_dataViewDonate;
    DonateListModel& model = *window->donateModel;
    world.app.settingsModified = false;

    wxCommandEvent press;
    view->Select(model.GetItem(0));
    window->OnButtonClickMoveUp(press);
    EXPECT_FALSE(world.app.settingsModified);
    EXPECT_EQ(world.app.settings.donate.donateSetting, rules);

    window->OnButtonClickMoveDown(press);
    EXPECT_EQ(model.GetRow(view->GetSelection()), 1u);
    EXPECT_EQ(world.app.settings.donate.donateSetting[1].troop, 4);
    EXPECT_EQ(world.app.settings.donate.donateSetting[0].troop, 5);
    EXPECT_TRUE(world.app.settingsModified);

    view->Select(model.GetItem(2));
    window->OnButtonClickMoveDown(press);
    EXPECT_EQ(model.GetRow(view->GetSelection()), 2u);
    window->OnButtonClickMoveUp(press);
    EXPECT_EQ(model.GetRow(view->GetSelection()), 1u);
    EXPECT_EQ(world.app.settings.donate.donateSetting[1].troop, 6);
}
