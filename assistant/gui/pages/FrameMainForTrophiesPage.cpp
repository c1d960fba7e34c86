#include "assistant/gui/pages/FrameMainForTrophiesPage.h"

#include "assistant/gui/pages/FrameMainSettingRows.h"

using namespace FrameMainLayout;
using namespace FrameMainSettingRows;

namespace {

// The player's trophy range in which a match applies and the least trophies the target must
// offer; the external-town-hall and the town-hall-level matches each have one.
struct TrophyRow {
    wxStaticText*& spacer;
    wxStaticText*& rangeLabel;
    wxTextCtrl*& low;
    wxStaticText*& dash;
    wxTextCtrl*& high;
    wxStaticText*& offeredLabel;
    wxTextCtrl*& offered;
    int& lowValue;
    int& highValue;
    int& offeredValue;
};

wxSizer* MakeTrophyRow(wxWindow* page, const TrophyRow& row, const FrameMainWiring& on)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    row.spacer = Indent(page, 5);
    Place(sizer, row.spacer);
    row.rangeLabel = Emphasis(Label(page, _("Trophies Range:")));
    PlaceCentred(sizer, row.rangeLabel);
    row.low = on.Text(Number(page, _("0"), &row.lowValue, 60));
    Place(sizer, row.low);
    row.dash = WithColour(WithFont(Label(page, _(" - ")), Font::Normal), Colour::WindowText);
    PlaceCentred(sizer, row.dash);
    row.high = on.Text(Number(page, _("5000"), &row.highValue, 60));
    Place(sizer, row.high);
    row.offeredLabel = Emphasis(Label(page, _("Trophies >=")));
    PlaceCentred(sizer, row.offeredLabel);
    row.offered = on.Text(Number(page, _("0"), &row.offeredValue, 40));
    Place(sizer, row.offered);
    return sizer;
}

// The troop counts of the first and second batch.
struct BatchCounts {
    wxString title;
    wxStaticText*& spacer;
    wxStaticText*& label;
    std::pair<wxStaticText*&, wxTextCtrl*&> troops[5];
    int* values[5];
};

wxSizer* MakeBatchCounts(wxWindow* page, const BatchCounts& batch, const FrameMainWiring& on)
{
    static const char* const kTroops[] = {wxTRANSLATE("Giant"), wxTRANSLATE("Barbarian"),
                                          wxTRANSLATE("Archer"), wxTRANSLATE("Minion"),
                                          wxTRANSLATE("Wizard")};
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    batch.spacer = Indent(page, 5);
    Place(sizer, batch.spacer);
    batch.label = Emphasis(Label(page, batch.title));
    PlaceCentred(sizer, batch.label);
    for (size_t i = 0; i < std::size(kTroops); ++i) {
        auto& [label, field] = batch.troops[i];
        label = Label(page, wxGetTranslation(kTroops[i]));
        PlaceCentred(sizer, label);
        field = on.Text(Number(page, _("99"), batch.values[i], 25));
        Place(sizer, field);
    }
    return sizer;
}

// The extra drops of a batch: the castle alone for the first, with spells and heroes for the
// others. Only the castle's check box is centred.
struct BatchDrops {
    wxStaticText*& spacer;
    std::pair<wxCheckBox**, bool*> castle;
    std::pair<wxCheckBox**, bool*> others[4];
};

wxSizer* MakeBatchDrops(wxWindow* page, const BatchDrops& drops, bool withOthers,
                        const FrameMainWiring& on)
{
    static const char* const kOthers[] = {wxTRANSLATE("Rage"), wxTRANSLATE("Healing"),
                                          wxTRANSLATE("Barbarian King"),
                                          wxTRANSLATE("Archer Queen")};
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    drops.spacer = Indent(page, 40);
    Place(sizer, drops.spacer);
    *drops.castle.first =
        on.Check(BoundCheck(page, _("Castle Reinforce"), drops.castle.second));
    PlaceCentred(sizer, *drops.castle.first);
    if (withOthers) {
        for (size_t i = 0; i < std::size(kOthers); ++i) {
            *drops.others[i].first = on.Check(
                BoundCheck(page, wxGetTranslation(kOthers[i]), drops.others[i].second));
            Place(sizer, *drops.others[i].first);
        }
    }
    return sizer;
}

// A batch is a one-column grid: its counts above its drops. The counts are made first, so that
// they come first in the tab order and in the connections.
wxSizer* MakeBatch(wxSizer* counts, wxSizer* drops)
{
    auto* grid = FlexGrid(1);
    grid->Add(counts, 0, wxEXPAND, 0);
    grid->Add(drops, 0, wxEXPAND, 0);
    return grid;
}

} // namespace

void FrameMainForTrophiesPage::BuildForTrophiesPage(wxNotebook* notebook,
                                                    const FrameMainWiring& on)
{
    wxPanel* page = m_panelForTrophies = PagePanel(notebook);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);

    // External town hall
    auto* external = new wxBoxSizer(wxVERTICAL);
    m_checkMatchExternalTownHall = on.Check(
        Emphasis(BoundCheck(page, _("Match External Town Hall"), &m_matchTownHallOutside)));
    Place(external, m_checkMatchExternalTownHall);
    external->Add(MakeTrophyRow(page, {m_labelEthTrophiesSpacer, m_labelEthTrophiesRange,
                                       m_textEthTrophiesLow, m_labelEthTrophiesDash,
                                       m_textEthTrophiesHigh, m_labelTrophiesETH,
                                       m_textTrophiesETH, m_ethTrophiesLow, m_ethTrophiesHigh,
                                       m_trophiesETH},
                                on),
                  0, wxEXPAND, 0);

    auto* borderRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelEthBorderSpacer = Indent(page, 5);
    Place(borderRow, m_labelEthBorderSpacer);
    m_labelBorderDistance = Emphasis(Label(page, _("Border Distance <=")));
    PlaceCentred(borderRow, m_labelBorderDistance);
    m_textBorderDistance = on.Text(Number(page, _("8"), &m_borderDistance, 40));
    Place(borderRow, m_textBorderDistance);
    m_labelBorderDistanceRange = Label(page, _("[3-15]"));
    PlaceCentred(borderRow, m_labelBorderDistanceRange);
    m_labelEthBottomSpacer = Indent(page, 20);
    Place(borderRow, m_labelEthBottomSpacer);
    m_checkSkipBottomTownHall = on.Check(
        Emphasis(BoundCheck(page, _("Skip Bottom Town Hall"), &m_skipTH6oclock, true)));
    PlaceCentred(borderRow, m_checkSkipBottomTownHall);
    external->Add(borderRow, 0, wxEXPAND, 0);

    auto* skipRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelEthSkipsSpacer = Indent(page, 5);
    Place(skipRow, m_labelEthSkipsSpacer);
    auto* skips = FlexGrid(3);
    m_checkSkipXBowAside =
        on.Check(Emphasis(BoundCheck(page, _("Skip XBow aside"), &m_skipXBow)));
    PlaceCentred(skips, m_checkSkipXBowAside);
    m_checkSkipInfernoAside =
        on.Check(Emphasis(BoundCheck(page, _("Skip Inferno aside"), &m_skipInferno)));
    PlaceCentred(skips, m_checkSkipInfernoAside);
    m_checkSkipInsideWalls =
        on.Check(Emphasis(BoundCheck(page, _("Skip inside Walls"), &m_skipInsideWalls)));
    Place(skips, m_checkSkipInsideWalls);
    skipRow->Add(skips, 1, wxEXPAND, 0);
    external->Add(skipRow, 1, wxEXPAND, 0);

    wxSizer* batch1Counts = MakeBatchCounts(page,
                                            {_("Batch 1:"),
                                             m_labelBatch1Spacer,
                                             m_labelBatch1,
                                             {{m_labelBatch1Giant, m_textBatch1Giant},
                                              {m_labelBatch1Barbarian, m_textBatch1Barbarian},
                                              {m_labelBatch1Archer, m_textBatch1Archer},
                                              {m_labelBatch1Minion, m_textBatch1Minion},
                                              {m_labelBatch1Wizard, m_textBatch1Wizard}},
                                             {&m_ethBatch1Giant, &m_ethBatch1Barbarian,
                                              &m_ethBatch1Archer, &m_ethBatch1Minion,
                                              &m_ethBatch1Wizard}},
                                            on);
    external->Add(
        MakeBatch(batch1Counts,
                  MakeBatchDrops(page,
                                 {m_labelBatch1DropsSpacer,
                                  {&m_checkBatch1CastleReinforce, &m_ethBatch1DropCastle},
                                  {}},
                                 false, on)),
        0, wxEXPAND, 0);

    wxSizer* batch2Counts = MakeBatchCounts(page,
                                            {_("Batch 2:"),
                                             m_labelBatch2Spacer,
                                             m_labelBatch2,
                                             {{m_labelBatch2Giant, m_textBatch2Giant},
                                              {m_labelBatch2Barbarian, m_textBatch2Barbarian},
                                              {m_labelBatch2Archer, m_textBatch2Archer},
                                              {m_labelBatch2Minion, m_textBatch2Minion},
                                              {m_labelBatch2Wizard, m_textBatch2Wizard}},
                                             {&m_ethBatch2Giant, &m_ethBatch2Barbarian,
                                              &m_ethBatch2Archer, &m_ethBatch2Minion,
                                              &m_ethBatch2Wizard}},
                                            on);
    external->Add(
        MakeBatch(batch2Counts,
                  MakeBatchDrops(page,
                                 {m_labelBatch2DropsSpacer,
                                  {&m_checkBatch2CastleReinforce, &m_ethBatch2DropCastle},
                                  {{&m_checkBatch2Rage, &m_ethBatch2DropRage},
                                   {&m_checkBatch2Healing, &m_ethBatch2DropHealing},
                                   {&m_checkBatch2BarbarianKing, &m_ethBatch2DropBK},
                                   {&m_checkBatch2ArcherQueen, &m_ethBatch2DropAQ}}},
                                 true, on)),
        0, wxEXPAND, 0);

    // The third batch has no counts: it uses what is left, or gives up.
    auto* batch3Counts = new wxBoxSizer(wxHORIZONTAL);
    m_labelBatch3Spacer = Indent(page, 5);
    Place(batch3Counts, m_labelBatch3Spacer);
    m_labelBatch3 = Emphasis(Label(page, _("Batch 3:")));
    PlaceCentred(batch3Counts, m_labelBatch3);
    m_choiceBatch3Troops = on.Choice(
        Choice(page, {_("Use maximum troops"), _("Give Up")}, &m_ethBatch3MaxTroops));
    PlaceCentred(batch3Counts, m_choiceBatch3Troops);
    // Not the frame's default button: on GTK, Enter in any field would open the dialog.
    m_buttonDropDetails = on.OtherTroops(WithColour(
        new wxButton(page, ID_BUTTON_DROP_DETAILS, _("Drop Details")), Colour::ButtonText));
    Place(batch3Counts, m_buttonDropDetails);
    m_checkBatch3AbortAtSuccess =
        on.Check(BoundCheck(page, _("Abort at Success"), &m_ethBatch3AbortAtSuccess));
    PlaceCentred(batch3Counts, m_checkBatch3AbortAtSuccess);
    external->Add(
        MakeBatch(batch3Counts,
                  MakeBatchDrops(page,
                                 {m_labelBatch3DropsSpacer,
                                  {&m_checkBatch3CastleReinforce, &m_ethBatch3DropCastle},
                                  {{&m_checkBatch3Rage, &m_ethBatch3DropRage},
                                   {&m_checkBatch3Healing, &m_ethBatch3DropHealing},
                                   {&m_checkBatch3BarbarianKing, &m_ethBatch3DropBK},
                                   {&m_checkBatch3ArcherQueen, &m_ethBatch3DropAQ}}},
                                 true, on)),
        0, wxEXPAND, 0);
    pageSizer->Add(external, 0, wxEXPAND, 0);

    // Town-hall level
    auto* level = new wxBoxSizer(wxVERTICAL);
    auto* levelRow = new wxBoxSizer(wxHORIZONTAL);
    m_checkMatchTownHallLevel = on.Check(Emphasis(
        BoundCheck(page, _("Match Town Hall which Level <="), &m_matchTownHallLevel)));
    PlaceCentred(levelRow, m_checkMatchTownHallLevel);
    m_choiceTownHallLevel =
        on.Choice(Choice(page, {_("9"), _("8"), _("7"), _("6")}, &m_townHallLevel, 35));
    Place(levelRow, m_choiceTownHallLevel);
    m_labelThlSkipDefense = Emphasis(Label(page, _("Skip Defense >")));
    PlaceCentred(levelRow, m_labelThlSkipDefense);
    m_textThlSkipDefense = on.Text(Number(page, _("0"), &m_skipDefenseValueTHLevel, 30));
    Place(levelRow, m_textThlSkipDefense);
    level->Add(levelRow, 0, wxEXPAND, 0);
    level->Add(MakeTrophyRow(page, {m_labelThlTrophiesSpacer, m_labelThlTrophiesRange,
                                    m_textThlTrophiesLow, m_labelThlTrophiesDash,
                                    m_textThlTrophiesHigh, m_labelTrophiesTHLevel,
                                    m_textTrophiesTHLevel, m_thlTrophiesLow, m_thlTrophiesHigh,
                                    m_trophiesTHLevel},
                             on),
               0, wxEXPAND, 0);
    pageSizer->Add(level, 1, wxEXPAND, 0);

    FinishPage(notebook, page, pageSizer, _("For Trophies"));
}
