#include "assistant/gui/pages/FrameMainForResourcesPage.h"

#include "assistant/gui/pages/FrameMainSettingRows.h"

using namespace FrameMainLayout;
using namespace FrameMainSettingRows;

namespace {

// A field of the defence grid: narrow, empty until the first transfer.
wxTextCtrl* DefenceValue(wxWindow* page, int* value)
{
    return Number(page, wxEmptyString, value, 23);
}

wxTextCtrl* Threshold(wxWindow* page, int* value, int width, long style = wxTE_RIGHT)
{
    return Number(page, _("0"), value, width, style);
}

// Creates one defence field per member, each placed in the grid.
void AddDefenceValues(wxWindow* page, wxSizer* grid,
                      std::initializer_list<std::pair<wxTextCtrl**, int*>> fields,
                      const FrameMainWiring& on)
{
    for (const auto& [field, value] : fields) {
        *field = on.Text(DefenceValue(page, value));
        Place(grid, *field);
    }
}

} // namespace

void FrameMainForResourcesPage::BuildForResourcesPage(wxNotebook* notebook,
                                                      const FrameMainWiring& on)
{
    wxPanel* page = m_panelForResources = PagePanel(notebook);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);

    auto* matchRow = new wxBoxSizer(wxHORIZONTAL);
    m_checkMatchResources =
        on.Check(BoundCheck(page, _("Match Resources:"), &m_matchResource, true));
    PlaceCentred(matchRow, m_checkMatchResources);
    m_labelZeroIgnored = Label(page, _("(0 will be ignored or NOT check)"));
    PlaceCentred(matchRow, m_labelZeroIgnored);
    m_labelPriority = Emphasis(Label(page, _("Priority:")));
    PlaceCentred(matchRow, m_labelPriority);
    m_choicePriority = on.Choice(WithColour(
        Choice(page, {_("Default"), _("Gold"), _("Elixir"), _("Dark Elixir")},
               &m_resourcePriority, 80),
        Colour::Orange));
    Place(matchRow, m_choicePriority);
    pageSizer->Add(matchRow, 0, wxEXPAND, 0);

    auto* trophiesRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelResourcesSpacer1 = Indent(page, 10);
    Place(trophiesRow, m_labelResourcesSpacer1);
    m_labelTrophiesRange = Emphasis(Label(page, _("Trophies Range:")));
    PlaceCentred(trophiesRow, m_labelTrophiesRange);
    m_textResTrophiesLow = on.Text(Number(page, _("0"), &m_resTrophiesLow, 60));
    Place(trophiesRow, m_textResTrophiesLow);
    m_labelTrophiesRangeDash =
        WithColour(WithFont(Label(page, _(" - ")), Font::Normal), Colour::WindowText);
    PlaceCentred(trophiesRow, m_labelTrophiesRangeDash);
    m_textResTrophiesHigh = on.Text(Number(page, _("5000"), &m_resTrophiesHigh, 60));
    Place(trophiesRow, m_textResTrophiesHigh);
    pageSizer->Add(trophiesRow, 0, wxEXPAND, 0);

    auto* conditionRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelResourcesSpacer2 = Indent(page, 10);
    Place(conditionRow, m_labelResourcesSpacer2);
    m_labelActiveOpponent = Label(page, _("Active Opponent:"));
    PlaceCentred(conditionRow, m_labelActiveOpponent);
    m_choiceConditionType =
        on.Choice(Choice(page, {_("All the conditions"), _("One of the conditions")},
                         &m_resConditionType, 150));
    Place(conditionRow, m_choiceConditionType);
    m_checkSkipActive =
        on.Check(Emphasis(BoundCheck(page, _("Skip Active"), &m_skipActiveOpponent)));
    PlaceCentred(conditionRow, m_checkSkipActive);
    pageSizer->Add(conditionRow, 0, wxEXPAND, 0);

    // Thresholds for active opponents, two rows of a seven-column grid.
    auto* active = FlexGrid(7);
    m_labelResourcesSpacer3 = Indent(page, 25);
    Place(active, m_labelResourcesSpacer3);
    m_labelActiveGoldPlusElixir = Label(page, _("Gold + Elixir:"));
    PlaceCentred(active, m_labelActiveGoldPlusElixir);
    m_textGoldAndElixirMatch = on.Text(Threshold(page, &m_goldAndElixirMatch, 65));
    Place(active, m_textGoldAndElixirMatch);
    m_labelActiveGoldAndElixir = Label(page, _("Gold and Elixir:"));
    PlaceCentred(active, m_labelActiveGoldAndElixir);
    m_textBothGoldAndElixirMatch = on.Text(Threshold(page, &m_bothGoldAndElixirMatch, 65));
    Place(active, m_textBothGoldAndElixirMatch);
    m_labelActiveDarkElixir = Label(page, _("Dark Elixir:"));
    PlaceCentred(active, m_labelActiveDarkElixir);
    m_textDarkElixirMatch = on.Text(Threshold(page, &m_darkElixirMatch, 60));
    Place(active, m_textDarkElixirMatch);
    m_labelResourcesSpacer4 = Indent(page, 25);
    Place(active, m_labelResourcesSpacer4);
    m_labelActiveGold = Label(page, _("Gold:"));
    PlaceCentred(active, m_labelActiveGold);
    m_textGoldMatch = on.Text(Threshold(page, &m_goldMatch, 65));
    Place(active, m_textGoldMatch);
    m_labelActiveElixir = Label(page, _("Elixir:"));
    PlaceCentred(active, m_labelActiveElixir);
    m_textElixirMatch = on.Text(Threshold(page, &m_elixirMatch, 65));
    Place(active, m_textElixirMatch);
    m_labelActiveSkipDefense = Emphasis(Label(page, _("Skip Defense >")));
    PlaceCentred(active, m_labelActiveSkipDefense);
    m_textMaxBareValue = on.Text(Number(page, wxEmptyString, &m_maxBareValue, 30));
    // 0 leaves only the native control's own limit.
    m_textMaxBareValue->SetMaxLength(0);
    Place(active, m_textMaxBareValue);
    pageSizer->Add(active, 0, wxEXPAND, 0);

    auto* inactiveHeading = new wxBoxSizer(wxHORIZONTAL);
    m_labelResourcesSpacer5 = Indent(page, 10);
    Place(inactiveHeading, m_labelResourcesSpacer5);
    m_labelInactiveOpponent = Emphasis(Label(page, _("Inactive Opponent:")));
    PlaceCentred(inactiveHeading, m_labelInactiveOpponent);
    m_checkSkipTooDeepCollectors = on.Check(BoundCheck(
        page, _("Skip Too Deep Collectors >"), &m_skipBorderDistanceInActive));
    PlaceCentred(inactiveHeading, m_checkSkipTooDeepCollectors);
    m_textBorderDistanceInActive =
        on.Text(Number(page, wxEmptyString, &m_borderDistanceInActive, 40));
    Place(inactiveHeading, m_textBorderDistanceInActive);
    m_checkAttackNewlyInActive =
        on.Check(BoundCheck(page, _("Attack Newly InActive"), &m_attackNewlyInActive));
    PlaceCentred(inactiveHeading, m_checkAttackNewlyInActive);
    pageSizer->Add(inactiveHeading, 0, wxEXPAND, 0);

    auto* inactive = new wxBoxSizer(wxHORIZONTAL);
    m_labelResourcesSpacer6 = Indent(page, 25);
    PlaceCentred(inactive, m_labelResourcesSpacer6);
    m_labelInactiveGoldPlusElixir = Label(page, _("Gold + Elixir:"));
    PlaceCentred(inactive, m_labelInactiveGoldPlusElixir);
    m_textGoldAndElixirMatchInActive =
        on.Text(Threshold(page, &m_goldAndElixirMatchInActive, 65));
    Place(inactive, m_textGoldAndElixirMatchInActive);
    m_labelInactiveAndDarkElixir = Label(page, _("and Dark Elixir:"));
    PlaceCentred(inactive, m_labelInactiveAndDarkElixir);
    m_textDarkElixirMatchInActive = on.Text(Threshold(page, &m_darkElixirMatchInActive, 65, 0));
    Place(inactive, m_textDarkElixirMatchInActive);
    m_labelInactiveSkipDefense = Emphasis(Label(page, _("Skip Defense >")));
    PlaceCentred(inactive, m_labelInactiveSkipDefense);
    m_textMaxBareValueInActive = on.Text(Threshold(page, &m_maxBareValueInActive, 30, 0));
    Place(inactive, m_textMaxBareValueInActive);
    pageSizer->Add(inactive, 0, wxEXPAND, 0);

    auto* collectorRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelResourcesSpacer7 = Indent(page, 25);
    Place(collectorRow, m_labelResourcesSpacer7);
    m_checkUsePerCollectorDropMethod = on.Check(
        BoundCheck(page, _("Use Per Collector Drop Method"), &m_usePerCollector, true));
    PlaceCentred(collectorRow, m_checkUsePerCollectorDropMethod);
    pageSizer->Add(collectorRow, 0, wxEXPAND, 0);

    auto* discountRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelResourcesSpacer8 = Indent(page, 5);
    Place(discountRow, m_labelResourcesSpacer8);
    auto* discount = new wxBoxSizer(wxHORIZONTAL);
    m_checkIncreaseDiscount = on.Check(BoundCheck(
        page, _("Every 20 Search Times, Increase Discount By"), &m_discountConditions));
    PlaceCentred(discount, m_checkIncreaseDiscount);
    // As wide as the highest discount.
    m_textResDiscount = on.Text(Number(page, _("100"), &m_resDiscount, 30));
    Place(discount, m_textResDiscount);
    m_labelDiscountPercent = Label(page, _("%"));
    PlaceCentred(discount, m_labelDiscountPercent);
    discountRow->Add(discount, 1, wxEXPAND, 0);
    pageSizer->Add(discountRow, 0, wxEXPAND, 0);

    // Defence values: eleven columns; the wall of level 12 is not edited here.
    auto* defence = new wxBoxSizer(wxVERTICAL);
    m_labelDefenseValues = Label(page, _("Defense Value Definations:"));
    Place(defence, m_labelDefenseValues);
    auto* defenceRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelResourcesSpacer9 = Indent(page, 5);
    Place(defenceRow, m_labelResourcesSpacer9, wxEXPAND);
    auto* grid = FlexGrid(11);
    m_labelDefenseWizard = Label(page, _("Wizard 6/7/8:"));
    PlaceCentred(grid, m_labelDefenseWizard);
    AddDefenceValues(page, grid,
                     {{&m_textWizard6, &m_wizard6},
                      {&m_textWizard7, &m_wizard7},
                      {&m_textWizard8, &m_wizard8}},
                     on);
    m_labelDefenseXBow = Label(page, _("XBow 1/2/3/4:"));
    PlaceCentred(grid, m_labelDefenseXBow);
    AddDefenceValues(page, grid,
                     {{&m_textXbow1, &m_xbow1},
                      {&m_textXbow2, &m_xbow2},
                      {&m_textXbow3, &m_xbow3},
                      {&m_textXbow4, &m_xbow4}},
                     on);
    m_labelDefenseFiller1 = Label(page, wxEmptyString);
    Place(grid, m_labelDefenseFiller1);
    m_labelDefenseFiller2 = Label(page, wxEmptyString);
    Place(grid, m_labelDefenseFiller2);
    m_labelDefenseMortar = Label(page, _("Mortar 6/7/8:"));
    PlaceCentred(grid, m_labelDefenseMortar);
    AddDefenceValues(page, grid,
                     {{&m_textMortar6, &m_mortar6},
                      {&m_textMortar7, &m_mortar7},
                      {&m_textMortar8, &m_mortar8}},
                     on);
    m_labelDefenseWall = Label(page, _("Wall 6/7/8/9/10/11:"));
    PlaceCentred(grid, m_labelDefenseWall);
    AddDefenceValues(page, grid,
                     {{&m_textWall6, &m_wall6},
                      {&m_textWall7, &m_wall7},
                      {&m_textWall8, &m_wall8},
                      {&m_textWall9, &m_wall9},
                      {&m_textWall10, &m_wall10},
                      {&m_textWall11, &m_wall11}},
                     on);
    m_labelDefenseInferno = Label(page, _("Inferno 1/2/3:"));
    PlaceCentred(grid, m_labelDefenseInferno);
    AddDefenceValues(page, grid,
                     {{&m_textInferno1, &m_inferno1},
                      {&m_textInferno2, &m_inferno2},
                      {&m_textInferno3, &m_inferno3}},
                     on);
    m_labelDefenseBKAQDeduct = WithColour(Label(page, _("Your BK/AQ Deduct:")), Colour::Red);
    PlaceCentred(grid, m_labelDefenseBKAQDeduct);
    AddDefenceValues(page, grid, {{&m_textBK, &m_BK}, {&m_textAQ, &m_AQ}}, on);
    WithColour(m_textBK, Colour::Red);
    WithColour(m_textAQ, Colour::Red);
    defenceRow->Add(grid, 1, wxEXPAND, 0);
    defence->Add(defenceRow, 1, wxEXPAND, 0);
    pageSizer->Add(defence, 1, wxEXPAND, 0);

    FinishPage(notebook, page, pageSizer, _("For Resources"), true);
}
