#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/pages/ProbeFrame.h"
#include "tests/assistant/gui/pages/SettingsPagesBindings.h"

#include <gtest/gtest.h>

#include <map>

using GuiTest::RaiseFrom;
using GuiTest::WindowPtr;

namespace {

size_t CountValidators(wxWindow* window)
{
    size_t count = window->GetValidator() ? 1 : 0;
    for (wxWindow* child : window->GetChildren())
        count += CountValidators(child);
    return count;
}

std::vector<wxWindow*> SettingsPanels(ProbeFrame& f)
{
    return {f.Training().m_panelTraining, f.MatchCombat().m_panelMatchCombat,
            f.Upgrade().m_panelUpgrade, f.System().m_panelSystem};
}

// The entries the subclass appends to the Training page's empty troop and spell choices; a
// transfer into an empty choice has nothing to select.
void FillEmptyChoices(const SettingsPagesBindings& b)
{
    for (const auto& c : b.choices)
        if (c.control->IsEmpty())
            for (const char* unit : {"None", "Barbarian", "Archer", "Giant", "Goblin"})
                c.control->Append(unit);
}

} // namespace

// What every control shows before the subclass first transfers the settings: the table lists
// what differs from a clear check box, the first entry of a choice and a field reading "0".
TEST(SettingsPages, InitialStatesShowUntilTheFirstTransfer)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    const auto b = SettingsPagesBindings::Of(*frame);
    auto& t = frame->Training();
    auto& m = frame->MatchCombat();
    auto& u = frame->Upgrade();
    auto& s = frame->System();

    const std::map<wxWindow*, wxString> differing = {
        // check boxes created ticked
        {m.m_checkMatchResources, "ticked"},
        {m.m_checkUsePerCollectorDropMethod, "ticked"},
        {m.m_checkSkipBottomTownHall, "ticked"},
        {m.m_checkAtLeastOneStar, "ticked"},
        {m.m_checkDropTroopsAlongRedAreaBorder, "ticked"},
        {m.m_checkDelayNextSearch, "ticked"},
        {s.m_checkChristmasVersion, "ticked"},
        // choices not on their first entry
        {u.m_choiceWallLevelGold, "Level 8 to Level 9"},
        // fields not reading "0"
        {m.m_textResTrophiesHigh, "5000"},
        {m.m_textEthTrophiesHigh, "5000"},
        {m.m_textThlTrophiesHigh, "5000"},
        {m.m_textMaxBareValue, ""},
        {m.m_textBorderDistanceInActive, ""},
        {m.m_textResDiscount, "100"},
        {m.m_textBorderDistance, "8"},
        {m.m_textBatch1Giant, "99"},
        {m.m_textBatch1Barbarian, "99"},
        {m.m_textBatch1Archer, "99"},
        {m.m_textBatch1Minion, "99"},
        {m.m_textBatch1Wizard, "99"},
        {m.m_textBatch2Giant, "99"},
        {m.m_textBatch2Barbarian, "99"},
        {m.m_textBatch2Archer, "99"},
        {m.m_textBatch2Minion, "99"},
        {m.m_textBatch2Wizard, "99"},
        {m.m_textLeaveCombatSeconds, "30"},
        {m.m_textGoldRatio, "1"},
        {m.m_textElixirRatio, "1"},
        {m.m_textDarkElixirRatio, "100"},
        {m.m_textLeaveCombatLoot, "10000"},
        {m.m_textKeepTrophiesLow, "2000"},
        {m.m_textMatchTimes, "100"},
        {m.m_textDelayNextSearch, "3"},
        {s.m_textDelayTimeHook, "200"},
        {s.m_textDelayTimeEnterGame, "200"},
        {s.m_textTimeShrinkGameScene, "200"},
        {s.m_textWhiteScreenDelayTime, ""},
        {s.m_textAnotherDeviceDelayTime, ""},
        {s.m_textDaysScreenshotKept, ""},
    };
    const auto expected = [&](wxWindow* control, const wxString& usual) {
        const auto found = differing.find(control);
        return found == differing.end() ? usual : found->second;
    };

    for (const auto& c : b.checks)
        EXPECT_EQ(c.control->GetValue() ? "ticked" : "clear", expected(c.control, "clear"))
            << c.control->GetLabel();
    // The twenty troop and spell choices start empty, showing nothing, until the subclass fills
    // them; every other choice shows its first entry.
    size_t emptyChoices = 0;
    for (const auto& c : b.choices) {
        if (c.control->IsEmpty()) {
            ++emptyChoices;
            EXPECT_EQ(c.control->GetSelection(), wxNOT_FOUND);
            continue;
        }
        EXPECT_EQ(c.control->GetStringSelection(), expected(c.control, c.control->GetString(0)))
            << c.control->GetString(0);
    }
    EXPECT_EQ(emptyChoices, 20u);
    // The defence-value grid starts empty.
    std::map<wxWindow*, wxString> defence;
    for (auto* field : {m.m_textWizard6, m.m_textWizard7, m.m_textWizard8, m.m_textXbow1,
                        m.m_textXbow2, m.m_textXbow3, m.m_textXbow4, m.m_textMortar6,
                        m.m_textMortar7, m.m_textMortar8, m.m_textWall6, m.m_textWall7,
                        m.m_textWall8, m.m_textWall9, m.m_textWall10, m.m_textWall11,
                        m.m_textInferno1, m.m_textInferno2, m.m_textInferno3, m.m_textBK,
                        m.m_textAQ})
        defence[field] = "";
    for (const auto& n : b.numbers) {
        const wxString usual = defence.count(n.control) ? "" : "0";
        EXPECT_EQ(n.control->GetValue(), expected(n.control, usual)) << n.control->GetName();
    }
    for (const auto& str : b.strings) {
        EXPECT_EQ(str.control->GetValue(), "");
        EXPECT_FALSE(str.control->IsEditable());
    }

    EXPECT_FALSE(t.m_checkWaitBarbarianKing->IsShown());
    EXPECT_FALSE(t.m_checkWaitArcherQueen->IsShown());
    for (auto* pick : {t.m_buttonBoostPick1, t.m_buttonBoostPick7, u.m_buttonUpgradePick1,
                       u.m_buttonUpgradePick5})
        EXPECT_EQ(pick->GetLabel(), "Pick");
    EXPECT_EQ(m.m_choiceTownHallLevel->GetStringSelection(), "9");
    EXPECT_EQ(m.m_choiceKingSkillCondition->GetStringSelection(), " +5 seconds");
    EXPECT_EQ(s.m_choiceSkin->GetStringSelection(), "Default");
    EXPECT_EQ(m.m_textBK->GetForegroundColour(), wxColour(255, 0, 0));
    EXPECT_EQ(m.m_checkActiveArcherQueen->GetForegroundColour(), wxColour(255, 128, 64));
    EXPECT_EQ(u.m_textReserveElixir->GetForegroundColour(), wxColour(225, 80, 248));
}

TEST(SettingsPages, MatchCombatHoldsThreeSubPagesWithForResourcesShown)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    auto& m = frame->MatchCombat();
    wxNotebook* sub = m.m_notebookMatchCombat;
    ASSERT_EQ(sub->GetPageCount(), 3u);
    EXPECT_EQ(sub->GetPageText(0), "For Resources");
    EXPECT_EQ(sub->GetPageText(1), "For Trophies");
    EXPECT_EQ(sub->GetPageText(2), "Combat");
    EXPECT_EQ(sub->GetPage(0), m.m_panelForResources);
    EXPECT_EQ(sub->GetPage(1), m.m_panelForTrophies);
    EXPECT_EQ(sub->GetPage(2), m.m_panelCombat);
    EXPECT_EQ(sub->GetSelection(), 0);
    EXPECT_EQ(sub->GetParent(), m.m_panelMatchCombat);
    // The page's own rows stay below the sub-pages, whichever is shown.
    for (wxWindow* row : {static_cast<wxWindow*>(m.m_checkKeepTrophiesBetween),
                          static_cast<wxWindow*>(m.m_choiceTooManyMatchesAction),
                          static_cast<wxWindow*>(m.m_textDelayNextSearch)}) {
        EXPECT_EQ(row->GetParent(), m.m_panelMatchCombat);
        EXPECT_GT(row->GetPosition().y, sub->GetPosition().y + sub->GetSize().y - 1);
    }
}

// One transfer on the frame reaches every value member of these pages, both ways; the table
// misses none, since it holds as many bindings as the pages have validators.
TEST(SettingsPages, OneTransferReachesEveryValueMember)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    const auto b = SettingsPagesBindings::Of(*frame);
    size_t validators = 0;
    for (wxWindow* panel : SettingsPanels(*frame))
        validators += CountValidators(panel);
    EXPECT_EQ(b.Count(), validators);
    EXPECT_EQ(b.numbers.size(), 87u);
    FillEmptyChoices(b);

    for (size_t i = 0; i < b.checks.size(); ++i)
        *b.checks[i].member = i % 2 == 0;
    for (size_t i = 0; i < b.choices.size(); ++i)
        *b.choices[i].member = static_cast<int>((i + 1) % b.choices[i].control->GetCount());
    for (size_t i = 0; i < b.numbers.size(); ++i)
        *b.numbers[i].member = static_cast<int>(i * 7 + 1);
    *b.strings[0].member = "0.8.10.3096";
    *b.strings[1].member = "/opt/BlueStacks";
    ASSERT_TRUE(frame->TransferDataToWindow());

    for (size_t i = 0; i < b.checks.size(); ++i)
        EXPECT_EQ(b.checks[i].control->GetValue(), i % 2 == 0) << b.checks[i].control->GetLabel();
    for (const auto& c : b.choices)
        EXPECT_EQ(c.control->GetSelection(), *c.member) << c.control->GetString(0);
    for (size_t i = 0; i < b.numbers.size(); ++i)
        EXPECT_EQ(b.numbers[i].control->GetValue(), wxString::Format("%zu", i * 7 + 1));
    EXPECT_EQ(b.strings[0].control->GetValue(), "0.8.10.3096");
    EXPECT_EQ(b.strings[1].control->GetValue(), "/opt/BlueStacks");

    for (const auto& c : b.checks)
        c.control->SetValue(!c.control->GetValue());
    for (const auto& c : b.choices)
        c.control->SetSelection((c.control->GetSelection() + 1) % c.control->GetCount());
    for (size_t i = 0; i < b.numbers.size(); ++i)
        b.numbers[i].control->ChangeValue(wxString::Format("%zu", i * 3 + 2));
    ASSERT_TRUE(frame->TransferDataFromWindow());

    for (size_t i = 0; i < b.checks.size(); ++i)
        EXPECT_EQ(*b.checks[i].member, i % 2 != 0) << b.checks[i].control->GetLabel();
    for (size_t i = 0; i < b.choices.size(); ++i)
        EXPECT_EQ(*b.choices[i].member,
                  static_cast<int>((i + 2) % b.choices[i].control->GetCount()))
            << b.choices[i].control->GetString(0);
    for (size_t i = 0; i < b.numbers.size(); ++i)
        EXPECT_EQ(*b.numbers[i].member, static_cast<int>(i * 3 + 2));
}

// A transfer into the window sets every number field once: each raises exactly one call of the
// shared text handler, and nothing else is raised.
TEST(SettingsPages, TransferRaisesOneTextChangePerNumberField)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    const auto b = SettingsPagesBindings::Of(*frame);
    FillEmptyChoices(b);
    std::map<wxObject*, int> changes;
    for (const auto& n : b.numbers)
        n.control->Bind(wxEVT_TEXT, [&changes](wxCommandEvent& event) {
            ++changes[event.GetEventObject()];
            event.Skip();
        });

    ASSERT_TRUE(frame->TransferDataToWindow());
    GuiTest::Flush();
    for (const auto& n : b.numbers)
        EXPECT_EQ(changes[n.control], 1) << n.control->GetName();
    EXPECT_EQ(frame->calls.size(), 87u);
    for (const auto& call : frame->calls)
        EXPECT_EQ(call.handler, "OnTextSettingChanged");
}

// Every value control reports a change to the shared handler of its kind, except the few with
// a handler of their own and the two read-only fields, which report nothing.
TEST(SettingsPages, EveryValueControlReachesItsHandler)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    const auto b = SettingsPagesBindings::Of(*frame);
    auto& s = frame->System();
    const std::map<wxWindow*, std::string> ownHandler = {
        {s.m_checkChristmasVersion, "OnCheckChristmasVersion"},
        {s.m_choiceUILanguage, "OnChoiceUILanguage"},
        {s.m_choiceSkin, "OnChoiceSkin"},
    };
    const auto check = [&](wxWindow* control, wxEventType type, const std::string& shared) {
        frame->calls.clear();
        RaiseFrom(control, type);
        const auto own = ownHandler.find(control);
        ASSERT_EQ(frame->calls.size(), 1u) << shared << " from " << control->GetName();
        EXPECT_EQ(frame->calls[0].handler, own == ownHandler.end() ? shared : own->second);
    };
    for (const auto& c : b.checks)
        check(c.control, wxEVT_CHECKBOX, "OnCheckSettingChanged");
    for (const auto& c : b.choices)
        check(c.control, wxEVT_CHOICE, "OnChoiceSettingChanged");
    for (const auto& n : b.numbers)
        check(n.control, wxEVT_TEXT, "OnTextSettingChanged");

    frame->calls.clear();
    for (const auto& str : b.strings)
        RaiseFrom(str.control, wxEVT_TEXT);
    EXPECT_TRUE(frame->calls.empty());
}

// The action taken after too many searches is a choice like its siblings: picking one alone
// must reach the shared handler, or the change would never be stored.
TEST(SettingsPages, TooManySearchesActionRaisesTheSharedHandler)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    wxChoice* action = frame->MatchCombat().m_choiceTooManyMatchesAction;
    action->SetSelection(1);
    RaiseFrom(action, wxEVT_CHOICE);
    ASSERT_EQ(frame->calls.size(), 1u);
    EXPECT_EQ(frame->calls[0].handler, "OnChoiceSettingChanged");
    ASSERT_TRUE(frame->TransferDataFromWindow());
    EXPECT_EQ(frame->MatchCombat().m_atTooManySearches, 1);
}

// Buttons that share a handler differ by their window id alone.
TEST(SettingsPages, ButtonsReachTheirHandlerWithTheirIds)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    auto& t = frame->Training();
    auto& m = frame->MatchCombat();
    auto& u = frame->Upgrade();
    auto& s = frame->System();
    const struct {
        wxButton* button;
        int id;
        const char* handler;
    } buttons[] = {
        {t.m_buttonBoostPick1, 1033, "OnButtonClickPick"},
        {t.m_buttonBoostPick2, 1034, "OnButtonClickPick"},
        {t.m_buttonBoostPick3, 1035, "OnButtonClickPick"},
        {t.m_buttonBoostPick4, 1036, "OnButtonClickPick"},
        {t.m_buttonBoostPick5, 1037, "OnButtonClickPick"},
        {t.m_buttonBoostPick6, 1038, "OnButtonClickPick"},
        {t.m_buttonBoostPick7, 1039, "OnButtonClickPick"},
        {m.m_buttonDropDetails, 1040, "OnButtonClickOtherTroops"},
        {m.m_buttonActiveOthers, 1041, "OnButtonClickOtherTroops"},
        {m.m_buttonInactiveOthers, 1042, "OnButtonClickOtherTroops"},
        {m.m_buttonTuneParameters, wxID_ANY, "OnButtonClickTuneParameters"},
        {u.m_buttonUpgradePick1, 1043, "OnButtonClickPick"},
        {u.m_buttonUpgradePick2, 1044, "OnButtonClickPick"},
        {u.m_buttonUpgradePick3, 1045, "OnButtonClickPick"},
        {u.m_buttonUpgradePick4, 1046, "OnButtonClickPick"},
        {u.m_buttonUpgradePick5, 1047, "OnButtonClickPick"},
        {s.m_buttonResetAllSettings, wxID_ANY, "OnButtonClickResetAllSettings"},
        {s.m_buttonBackendPatch, 1049, "OnButtonClickBackendPatch"},
        {s.m_buttonBackendUnPatch, 1050, "OnButtonClickBackendPatch"},
        {s.m_buttonStartRestart, wxID_ANY, "OnButtonClickRestartBS"},
        {s.m_button800x666, 1051, "OnButtonClickResolution"},
        {s.m_buttonInstallAPK, wxID_ANY, "OnButtonClickInstallApk"},
        {s.m_button1024x640, 1052, "OnButtonClickResolution"},
        {s.m_button1024x768, 1053, "OnButtonClickResolution"},
        {s.m_button1280x800, 1054, "OnButtonClickResolution"},
        {s.m_button1280x1024, 1055, "OnButtonClickResolution"},
        {s.m_buttonCleanNow, wxID_ANY, "OnButtonClickCleanNow"},
        {s.m_buttonOpenFolder, wxID_ANY, "OnButtonClickOpenFolder"},
    };
    for (const auto& b : buttons) {
        if (b.id != wxID_ANY) {
            EXPECT_EQ(b.button->GetId(), b.id) << b.button->GetLabel();
        }
        frame->calls.clear();
        RaiseFrom(b.button, wxEVT_BUTTON);
        ASSERT_EQ(frame->calls.size(), 1u) << b.button->GetLabel();
        EXPECT_EQ(frame->calls[0].handler, b.handler);
        EXPECT_EQ(frame->calls[0].id, b.button->GetId());
    }
}

// A choice stores the position of its entry, never what the entry says.
TEST(SettingsPages, ChoicesStoreTheIndexOfTheirEntry)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    auto& m = frame->MatchCombat();
    auto& u = frame->Upgrade();
    auto& s = frame->System();
    const struct {
        wxChoice* choice;
        const char* entry;
        int* member;
        int index;
    } cases[] = {
        {m.m_choiceTownHallLevel, "6", &m.m_townHallLevel, 3},
        {m.m_choiceTownHallLevel, "9", &m.m_townHallLevel, 0},
        {u.m_choiceWallLevelGold, "Level 6 to Level 7", &u.m_upgradeWallLevel, 0},
        {u.m_choiceWallLevelElixir, "Level 8 to Level 9", &u.m_upgradeWallLevelElixir, 0},
        {m.m_choiceDropKingTime, " 5 seconds", &m.m_bkDropTime, 0},
        {m.m_choiceDropCastleTime, "45 seconds", &m.m_castleDropTime, 4},
        {m.m_choiceQueenSkillCondition, "70% Blood", &m.m_aqSkillCondition, 6},
        {m.m_choiceKingSkillCondition, "Half Blood", &m.m_bkSkillCondition, 7},
        {m.m_choiceActiveRage, "5 Max", &m.m_activeDropRage, 5},
        {m.m_choiceBatch3Troops, "Give Up", &m.m_ethBatch3MaxTroops, 1},
        {m.m_choicePriority, "Dark Elixir", &m.m_resourcePriority, 3},
        {s.m_choiceUILanguage, "Malaysia", &s.m_uiLanguage, 3},
        {s.m_choiceSkin, "Black Frame", &s.m_uiSkin, 5},
    };
    for (const auto& c : cases) {
        const int found = c.choice->FindString(c.entry, true);
        ASSERT_NE(found, wxNOT_FOUND) << c.entry;
        c.choice->SetSelection(found);
        ASSERT_TRUE(frame->TransferDataFromWindow());
        EXPECT_EQ(*c.member, c.index) << c.entry;
    }
}
