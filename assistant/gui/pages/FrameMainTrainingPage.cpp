#include "assistant/gui/pages/FrameMain.h"

#include "assistant/gui/pages/FrameMainSettingRows.h"

#include <algorithm>

using namespace FrameMainLayout;
using namespace FrameMainSettingRows;

namespace {

// One building row of the training grid: its label, then two quantities, each followed by the
// unit it counts, and the unit that fills the rest. The choices start empty and take the width
// of the units the subclass fills in.
struct TrainingRow {
    wxString title;
    bool emphasised;
    wxStaticText*& label;
    wxTextCtrl*& quanta1;
    wxChoice*& training1;
    wxTextCtrl*& quanta2;
    wxChoice*& training2;
    wxChoice*& rest;
    int& specialCount;
    int& specialUnit;
    int& specCount2;
    int& specUnit2;
    int& restUnit;
};

void AddTrainingRow(wxWindow* page, wxSizer* grid, const TrainingRow& row,
                    const FrameMainWiring& on)
{
    constexpr int kQuantaWidth = 50;
    row.label = Label(page, row.title);
    if (row.emphasised)
        Emphasis(row.label);
    PlaceCentred(grid, row.label);
    row.quanta1 = on.Text(Number(page, _("0"), &row.specialCount, kQuantaWidth));
    PlaceCentred(grid, row.quanta1);
    row.training1 = on.Choice(Choice(page, {}, &row.specialUnit));
    Place(grid, row.training1);
    row.quanta2 = on.Text(Number(page, _("0"), &row.specCount2, kQuantaWidth));
    // Centred like the first: a text field is lower than the choices around it on GTK.
    PlaceCentred(grid, row.quanta2);
    row.training2 = on.Choice(Choice(page, {}, &row.specUnit2));
    Place(grid, row.training2);
    row.rest = on.Choice(Choice(page, {}, &row.restUnit));
    Place(grid, row.rest);
}

// One boost period: its switch, the start hour, a dash and the end hour.
struct PeriodRow {
    wxString title;
    wxCheckBox*& check;
    wxTextCtrl*& start;
    wxStaticText*& dash;
    wxTextCtrl*& end;
    bool& enable;
    int& startTime;
    int& endTime;
};

wxSizer* MakePeriodRow(wxWindow* page, const PeriodRow& row, const FrameMainWiring& on)
{
    constexpr int kHourWidth = 30;
    const auto hour = [&](int* value) {
        return on.Text(WithColour(WithFont(Number(page, _("0"), value, kHourWidth), Font::Normal),
                                  Colour::WindowText));
    };
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    row.check = on.Check(WithColour(
        WithFont(BoundCheck(page, row.title, &row.enable), Font::Normal), Colour::ButtonText));
    PlaceCentred(sizer, row.check);
    row.start = hour(&row.startTime);
    Place(sizer, row.start);
    row.dash = WithColour(WithFont(Label(page, _(" - ")), Font::Normal), Colour::WindowText);
    PlaceCentred(sizer, row.dash);
    row.end = hour(&row.endTime);
    Place(sizer, row.end);
    return sizer;
}

// A note wrapped to the given width rather than one line as wide as its text, and never shorter
// than its lines need.
void WrapNote(wxStaticText* note, int width)
{
    note->Wrap(width);
    wxSize minimum = note->GetMinSize();
    minimum.y = std::max(minimum.y, note->GetBestSize().y);
    note->SetMinSize(minimum);
}

} // namespace

void FrameMain::BuildTrainingPage(const FrameMainWiring& on)
{
    wxWindow* page = m_panelTraining;
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);

    // Match force; the hero switches are bound and connected but never shown.
    auto* forceRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelStartMatchForce = Emphasis(Label(page, _("Start Match Force")));
    PlaceCentred(forceRow, m_labelStartMatchForce);
    m_choiceStartMatchForce = on.Choice(Choice(page,
                                               {_("100%"), _("95%"), _("90%"), _("80%"),
                                                _("70%"), _("60%"), _("50%"), _("40%"),
                                                _("30%"), _("20%")},
                                               &m_startMatchForce));
    Place(forceRow, m_choiceStartMatchForce);
    m_checkWaitBarbarianKing = on.Check(BoundCheck(page, _("Wait Barbarian King"), &m_waitBK));
    m_checkWaitBarbarianKing->Hide();
    PlaceCentred(forceRow, m_checkWaitBarbarianKing);
    m_checkWaitArcherQueen = on.Check(BoundCheck(page, _("Wait Archer Queen"), &m_waitAQ));
    m_checkWaitArcherQueen->Hide();
    PlaceCentred(forceRow, m_checkWaitArcherQueen);
    pageSizer->Add(forceRow, 0, wxEXPAND, 0);

    // Military buildings
    auto* grid = FlexGrid(6);
    m_labelMillitryBuilding = Label(page, _("Millitry Building"));
    PlaceCentred(grid, m_labelMillitryBuilding);
    m_labelQuanta1 = Emphasis(Label(page, _("Quanta 1")));
    PlaceCentred(grid, m_labelQuanta1);
    m_labelTraining1 = Emphasis(Label(page, _("Training")));
    PlaceCentred(grid, m_labelTraining1);
    m_labelQuanta2 = Emphasis(Label(page, _("Quanta 2")));
    PlaceCentred(grid, m_labelQuanta2);
    m_labelTraining2 = Emphasis(Label(page, _("Training")));
    PlaceCentred(grid, m_labelTraining2);
    m_labelRest = WithColour(Label(page, _("Rest")), Colour::Green);
    PlaceCentred(grid, m_labelRest);
    const TrainingRow rows[] = {
        {_("Barracks 1"), false, m_labelBarracks1, m_textBarracks1Quanta1,
         m_choiceBarracks1Training1, m_textBarracks1Quanta2, m_choiceBarracks1Training2,
         m_choiceBarracks1Rest, m_barracks1SpecialCount, m_barracks1SpecialUnit,
         m_barracks1SpecCount2, m_barracks1SpecUnit2, m_barracks1RestUnit},
        {_("Barracks 2"), false, m_labelBarracks2, m_textBarracks2Quanta1,
         m_choiceBarracks2Training1, m_textBarracks2Quanta2, m_choiceBarracks2Training2,
         m_choiceBarracks2Rest, m_barracks2SpecialCount, m_barracks2SpecialUnit,
         m_barracks2SpecCount2, m_barracks2SpecUnit2, m_barracks2RestUnit},
        {_("Barracks 3"), false, m_labelBarracks3, m_textBarracks3Quanta1,
         m_choiceBarracks3Training1, m_textBarracks3Quanta2, m_choiceBarracks3Training2,
         m_choiceBarracks3Rest, m_barracks3SpecialCount, m_barracks3SpecialUnit,
         m_barracks3SpecCount2, m_barracks3SpecUnit2, m_barracks3RestUnit},
        {_("Barracks 4"), false, m_labelBarracks4, m_textBarracks4Quanta1,
         m_choiceBarracks4Training1, m_textBarracks4Quanta2, m_choiceBarracks4Training2,
         m_choiceBarracks4Rest, m_barracks4SpecialCount, m_barracks4SpecialUnit,
         m_barracks4SpecCount2, m_barracks4SpecUnit2, m_barracks4RestUnit},
        {_("Dark Barracks 1"), true, m_labelDarkBarracks1, m_textDarkBarracks1Quanta1,
         m_choiceDarkBarracks1Training1, m_textDarkBarracks1Quanta2,
         m_choiceDarkBarracks1Training2, m_choiceDarkBarracks1Rest,
         m_darkBarracks1SpecialCount, m_darkBarracks1SpecialUnit, m_darkBarracks1SpecCount2,
         m_darkBarracks1SpecUnit2, m_darkBarracks1RestUnit},
        {_("Dark Barracks 2"), true, m_labelDarkBarracks2, m_textDarkBarracks2Quanta1,
         m_choiceDarkBarracks2Training1, m_textDarkBarracks2Quanta2,
         m_choiceDarkBarracks2Training2, m_choiceDarkBarracks2Rest,
         m_darkBarracks2SpecialCount, m_darkBarracks2SpecialUnit, m_darkBarracks2SpecCount2,
         m_darkBarracks2SpecUnit2, m_darkBarracks2RestUnit},
    };
    for (const auto& row : rows)
        AddTrainingRow(page, grid, row, on);
    pageSizer->Add(grid, 0, wxEXPAND, 0);

    // Spell factories
    auto* spellRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelSpellFactory = Emphasis(Label(page, _("Spell Factory")));
    PlaceCentred(spellRow, m_labelSpellFactory);
    m_choiceSpellFactory = on.Choice(Choice(page, {}, &m_spellFactoryRestUnit));
    Place(spellRow, m_choiceSpellFactory);
    m_labelDarkSpellFactory = Emphasis(Label(page, _("Dark Spell Factory")));
    PlaceCentred(spellRow, m_labelDarkSpellFactory);
    m_choiceDarkSpellFactory = on.Choice(Choice(page, {}, &m_darkSpellFactoryRestUnit));
    Place(spellRow, m_choiceDarkSpellFactory);
    pageSizer->Add(spellRow, 0, wxEXPAND, 0);

    // Boost
    m_checkBoost = on.Check(Emphasis(BoundCheck(page, _("Boost"), &m_enableBoost)));
    Place(pageSizer, m_checkBoost);

    auto* boostBlock = new wxBoxSizer(wxHORIZONTAL);
    m_labelBoostIndent = Indent(page, 5);
    Place(boostBlock, m_labelBoostIndent);
    auto* boostBody = new wxBoxSizer(wxVERTICAL);
    m_labelBoostPickNote = Label(page,
                                 _("Pick/Layout the buildings to Boost. Only need pick/layout "
                                   "one of the same types, if you enable Boost All Same. "
                                   "Reclick to clear the coordinate."),
                                 wxSize(-1, 38));
    Place(boostBody, m_labelBoostPickNote, wxEXPAND);

    auto* pickRow = MakePickRow(page,
                                {&m_buttonBoostPick1, &m_buttonBoostPick2, &m_buttonBoostPick3,
                                 &m_buttonBoostPick4, &m_buttonBoostPick5, &m_buttonBoostPick6,
                                 &m_buttonBoostPick7},
                                ID_BUTTON_BOOST_PICK_FIRST, 65, on);
    boostBody->Add(pickRow, 0, wxEXPAND, 0);
    WrapNote(m_labelBoostPickNote, pickRow->CalcMin().x - 2 * kBorder);

    auto* periodsRow = new wxBoxSizer(wxHORIZONTAL);
    auto* periods = new wxBoxSizer(wxVERTICAL);
    m_checkBoostAllSame =
        on.Check(BoundCheck(page, _("Boost All Same"), &m_enableBoostAllSame));
    Place(periods, m_checkBoostAllSame);
    m_checkEnableLayoutBoost = on.Check(
        BoundCheck(page, _("Enable Layout Boost at 9 o'clock"), &m_enableLayoutBoost));
    Place(periods, m_checkEnableLayoutBoost);
    periods->Add(MakePeriodRow(page, {_("Boost Time Peroid 1"), m_checkBoostTimePeriod1,
                                      m_textBoostPeriod1Start, m_labelBoostPeriod1Dash,
                                      m_textBoostPeriod1End, m_boostPeriod0Enable,
                                      m_boostPeriod0StartTime, m_boostPeriod0EndTime},
                               on),
                 0, wxEXPAND, 0);
    periods->Add(MakePeriodRow(page, {_("Boost Time Peroid 2"), m_checkBoostTimePeriod2,
                                      m_textBoostPeriod2Start, m_labelBoostPeriod2Dash,
                                      m_textBoostPeriod2End, m_boostPeriod1Enable,
                                      m_boostPeriod1StartTime, m_boostPeriod1EndTime},
                               on),
                 0, wxEXPAND, 0);
    m_labelBoostTimeNote = Label(page, _("Note: [0-24], Start Time < End Time"));
    Place(periods, m_labelBoostTimeNote, wxEXPAND);
    periodsRow->Add(periods, 1, wxEXPAND, 0);

    auto* example = new wxBoxSizer(wxVERTICAL);
    m_bitmapBoostExample = Picture(page, "data/res/boost_example.png");
    Place(example, m_bitmapBoostExample);
    periodsRow->Add(example, 1, wxEXPAND, 0);
    boostBody->Add(periodsRow, 0, wxEXPAND, 0);

    boostBlock->Add(boostBody, 0, wxEXPAND, 0);
    pageSizer->Add(boostBlock, 0, wxEXPAND, 0);

    page->SetSizer(pageSizer);
}
