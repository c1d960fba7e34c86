#include "assistant/gui/pages/FrameMainCombatPage.h"

#include "assistant/gui/pages/FrameMainSettingRows.h"

using namespace FrameMainLayout;
using namespace FrameMainSettingRows;

namespace {

// At most that many spells of a kind; index 0 uses none.
wxChoice* SpellChoice(wxWindow* page, int* value)
{
    return Choice(page,
                  {_("Not use"), _("1 Max"), _("2 Max"), _("3 Max"), _("4 Max"), _("5 Max")},
                  value, 70);
}

wxChoice* DropTimeChoice(wxWindow* page, int* value)
{
    return Choice(page,
                  {_(" 5 seconds"), _("15 seconds"), _("20 seconds"), _("30 seconds"),
                   _("45 seconds")},
                  value);
}

// A time after the hero's drop, or a level of the hero's health.
wxChoice* SkillChoice(wxWindow* page, int* value)
{
    return Choice(page,
                  {_(" +5 seconds"), _("+15 seconds"), _("+20 seconds"), _("+30 seconds"),
                   _("+45 seconds"), _("+60 seconds"), _("70% Blood"), _("Half Blood")},
                  value);
}

wxCheckBox* NormalCheck(wxWindow* page, const wxString& label, bool* value)
{
    return WithFont(BoundCheck(page, label, value), Font::Normal);
}

// Not the frame's default button: on GTK, Enter in any field would open the dialog.
wxButton* OthersButton(wxWindow* page, int id, const FrameMainWiring& on)
{
    return on.OtherTroops(WithColour(
        new wxButton(page, id, _("Others"), wxDefaultPosition, wxSize(70, -1)), Colour::Orange));
}

// A label then its choice, the label centred: the cells of the drop and skill times.
void AddTimeCell(wxSizer* grid, wxStaticText* label, wxChoice* choice)
{
    PlaceCentred(grid, WithColour(label, Colour::ButtonText));
    Place(grid, choice);
}

} // namespace

void FrameMainCombatPage::BuildCombatPage(wxNotebook* notebook, const FrameMainWiring& on,
                                          wxObjectEventFunction tuneParameters)
{
    wxPanel* page = m_panelCombat = PagePanel(notebook);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);

    // Drops against active opponents
    auto* drops = new wxBoxSizer(wxVERTICAL);
    auto* activeGroup = new wxBoxSizer(wxVERTICAL);
    m_labelActiveOpponentDrop = Emphasis(Label(
        page,
        _("Active Opponent, Town Hall Level and None External Inactive Opponent, Drop")));
    Place(activeGroup, m_labelActiveOpponentDrop);
    auto* activeBody = new wxBoxSizer(wxHORIZONTAL);
    m_labelActiveDropSpacer = Indent(page, 5);
    Place(activeBody, m_labelActiveDropSpacer);
    auto* activeLines = new wxBoxSizer(wxVERTICAL);
    auto* activeChecks = new wxBoxSizer(wxHORIZONTAL);
    m_checkActiveBarbarianKing = on.Check(WithColour(
        NormalCheck(page, _("Barbarian King"), &m_activeDropSettingDropBK), Colour::Orange));
    Place(activeChecks, m_checkActiveBarbarianKing);
    m_checkActiveArcherQueen = on.Check(WithColour(
        NormalCheck(page, _("Archer Queen"), &m_activeDropSettingDropAQ), Colour::Orange));
    Place(activeChecks, m_checkActiveArcherQueen);
    m_checkActiveCastleReinforce = on.Check(
        WithColour(NormalCheck(page, _("Castle Reinforce"), &m_activeDropSettingDropCastle),
                   Colour::Orange));
    Place(activeChecks, m_checkActiveCastleReinforce);
    activeLines->Add(activeChecks, 0, wxEXPAND, 0);
    auto* spells = FlexGrid(6);
    m_labelActiveRage = Label(page, _("Rage"));
    PlaceCentred(spells, m_labelActiveRage);
    m_choiceActiveRage = on.Choice(SpellChoice(page, &m_activeDropRage));
    PlaceCentred(spells, m_choiceActiveRage);
    m_labelActiveHealing = Label(page, _("Healing"));
    PlaceCentred(spells, m_labelActiveHealing);
    m_choiceActiveHealing = on.Choice(SpellChoice(page, &m_activeDropHealing));
    PlaceCentred(spells, m_choiceActiveHealing);
    m_buttonActiveOthers = OthersButton(page, ID_BUTTON_ACTIVE_OTHERS, on);
    Place(spells, m_buttonActiveOthers);
    activeLines->Add(spells, 0, wxEXPAND, 0);
    activeBody->Add(activeLines, 1, wxEXPAND, 0);
    activeGroup->Add(activeBody, 0, wxEXPAND, 0);
    drops->Add(activeGroup, 0, wxEXPAND, 0);

    // Drops against inactive opponents
    auto* inactiveGroup = new wxBoxSizer(wxVERTICAL);
    m_labelInactiveOpponentDrop = Emphasis(Label(page, _("External Inactive Opponent, Drop")));
    Place(inactiveGroup, m_labelInactiveOpponentDrop);
    auto* inactiveBody = new wxBoxSizer(wxHORIZONTAL);
    m_labelInactiveDropSpacer = Indent(page, 5);
    Place(inactiveBody, m_labelInactiveDropSpacer);
    auto* inactiveLine = new wxBoxSizer(wxHORIZONTAL);
    m_checkInactiveBarbarianKing =
        on.Check(NormalCheck(page, _("Barbarian King"), &m_inactiveDropSettingDropBK));
    PlaceCentred(inactiveLine, m_checkInactiveBarbarianKing);
    m_checkInactiveArcherQueen =
        on.Check(NormalCheck(page, _("Archer Queen"), &m_inactiveDropSettingDropAQ));
    PlaceCentred(inactiveLine, m_checkInactiveArcherQueen);
    m_checkInactiveCastleReinforce =
        on.Check(NormalCheck(page, _("Castle Reinforce"), &m_inactiveDropSettingDropCastle));
    PlaceCentred(inactiveLine, m_checkInactiveCastleReinforce);
    m_buttonInactiveOthers = OthersButton(page, ID_BUTTON_INACTIVE_OTHERS, on);
    Place(inactiveLine, m_buttonInactiveOthers);
    inactiveBody->Add(inactiveLine, 1, wxEXPAND, 0);
    inactiveGroup->Add(inactiveBody, 1, wxEXPAND, 0);
    drops->Add(inactiveGroup, 0, wxEXPAND, 0);
    pageSizer->Add(drops, 0, wxEXPAND, 0);

    // Drop and skill times, two to a row.
    auto* times = FlexGrid(4);
    m_labelDropKingTime = Label(page, _("Drop King Time:"));
    m_choiceDropKingTime = on.Choice(DropTimeChoice(page, &m_bkDropTime));
    AddTimeCell(times, m_labelDropKingTime, m_choiceDropKingTime);
    m_labelKingSkillCondition = Label(page, _("King Skill Condition:"));
    m_choiceKingSkillCondition = on.Choice(SkillChoice(page, &m_bkSkillCondition));
    AddTimeCell(times, m_labelKingSkillCondition, m_choiceKingSkillCondition);
    m_labelDropQueenTime = Label(page, _("Drop Queen Time:"));
    m_choiceDropQueenTime = on.Choice(DropTimeChoice(page, &m_aqDropTime));
    AddTimeCell(times, m_labelDropQueenTime, m_choiceDropQueenTime);
    m_labelQueenSkillCondition = Label(page, _("Queen Skill Condition:"));
    m_choiceQueenSkillCondition = on.Choice(SkillChoice(page, &m_aqSkillCondition));
    AddTimeCell(times, m_labelQueenSkillCondition, m_choiceQueenSkillCondition);
    m_labelDropCastleTime = Label(page, _("Drop Castle Time:"));
    m_choiceDropCastleTime = on.Choice(DropTimeChoice(page, &m_castleDropTime));
    AddTimeCell(times, m_labelDropCastleTime, m_choiceDropCastleTime);
    pageSizer->Add(times, 0, wxEXPAND, 0);

    // Leaving a battle early
    m_checkAtLeastOneStar = on.Check(
        Emphasis(BoundCheck(page, _("Make sure got one start at least, before leave combat"),
                            &m_leaveCombatOnlyUnderWin, true)));
    Place(pageSizer, m_checkAtLeastOneStar);

    auto* noIncreaseRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelNoIncreaseSpacer = Indent(page, 5);
    Place(noIncreaseRow, m_labelNoIncreaseSpacer);
    m_checkLeaveNoResourceIncrease =
        on.Check(WithColour(NormalCheck(page, _("Leave Combat, if No Resource Increase in"),
                                        &m_leaveCombatInAdvance),
                            Colour::Orange));
    PlaceCentred(noIncreaseRow, m_checkLeaveNoResourceIncrease);
    m_textLeaveCombatSeconds = on.Text(WithColour(
        WithFont(Number(page, _("30"), &m_leaveCombatSeconds, 40), Font::Normal),
        Colour::WindowText));
    Place(noIncreaseRow, m_textLeaveCombatSeconds);
    m_labelLeaveCombatSeconds =
        WithColour(WithFont(Label(page, _("seconds")), Font::Normal), Colour::Orange);
    PlaceCentred(noIncreaseRow, m_labelLeaveCombatSeconds);
    pageSizer->Add(noIncreaseRow, 0, wxEXPAND, 0);

    auto* lowLootRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelLowLootSpacer = Indent(page, 5);
    Place(lowLootRow, m_labelLowLootSpacer);
    m_checkLeaveLowLoot =
        on.Check(WithColour(NormalCheck(page, _("Leave Combat, if Available Loot is low,"),
                                        &m_leaveCombatInAdvanceLowLoot),
                            Colour::Orange));
    PlaceCentred(lowLootRow, m_checkLeaveLowLoot);
    pageSizer->Add(lowLootRow, 0, wxEXPAND, 0);

    // gold left * weight + elixir left * weight + dark elixir left * weight <= limit
    auto* formula = new wxBoxSizer(wxHORIZONTAL);
    m_labelLootFormulaSpacer = Indent(page, 25);
    PlaceCentred(formula, m_labelLootFormulaSpacer);
    m_labelGoldRatio = Label(page, _("Gold *"));
    PlaceCentred(formula, m_labelGoldRatio);
    m_textGoldRatio = on.Text(Number(page, _("1"), &m_leftGoldRatio, 35));
    Place(formula, m_textGoldRatio);
    m_labelGoldPlus = Label(page, _("+"));
    PlaceCentred(formula, m_labelGoldPlus);
    m_labelElixirRatio = Label(page, _("Elixir *"));
    PlaceCentred(formula, m_labelElixirRatio);
    m_textElixirRatio = on.Text(Number(page, _("1"), &m_leftElixirRatio, 35));
    Place(formula, m_textElixirRatio);
    m_labelElixirPlus = Label(page, _("+"));
    PlaceCentred(formula, m_labelElixirPlus);
    m_labelDarkElixirRatio = Label(page, _("Dark Elixir *"));
    PlaceCentred(formula, m_labelDarkElixirRatio);
    m_textDarkElixirRatio = on.Text(Number(page, _("100"), &m_leftDarkElixirRatio, 35));
    Place(formula, m_textDarkElixirRatio);
    m_labelLootAtMost = Label(page, _("<="));
    PlaceCentred(formula, m_labelLootAtMost);
    m_textLeaveCombatLoot = on.Text(Number(page, _("10000"), &m_leaveCombatLoot, 65));
    Place(formula, m_textLeaveCombatLoot);
    pageSizer->Add(formula, 0, wxEXPAND, 0);

    // Red line
    auto* redLineRow = new wxBoxSizer(wxHORIZONTAL);
    m_checkDropTroopsAlongRedAreaBorder =
        on.Check(WithColour(BoundCheck(page, _("Drop Troops along Red Area Border"),
                                       &m_dropAlongRedLine, true),
                            Colour::ButtonText));
    Place(redLineRow, m_checkDropTroopsAlongRedAreaBorder, wxEXPAND);
    m_buttonTuneParameters = on.On(
        WithColour(WithFont(new wxButton(page, wxID_ANY, _("Tune Parameters")), Font::Normal),
                   Colour::Orange),
        wxEVT_BUTTON, tuneParameters);
    Place(redLineRow, m_buttonTuneParameters);
    pageSizer->Add(redLineRow, 0, wxEXPAND, 0);

    FinishPage(notebook, page, pageSizer, _("Combat"));
}
