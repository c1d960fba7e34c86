#include "assistant/gui/pages/FrameMain.h"

#include "assistant/gui/widgets/BillboardFigures.h"
#include "assistant/gui/widgets/FrameMainLayout.h"
#include "assistant/gui/widgets/WxText.h"

#include <wx/valgen.h>

#include <cstdint>
#include <limits>

using namespace FrameMainLayout;

namespace {

constexpr const char* kImproveFarmingUrl = "https://www.quillfern.example/farming-efficiency";
constexpr int kSectionIndent = 5;

// The statistics are 32-bit counters and 64-bit totals: every field shows any 32-bit figure whole
// (a total beyond that takes years of play), the per-day fields a pair of them.
wxString WidestFigure()
{
    return DecimalText(std::numeric_limits<std::int32_t>::min());
}

wxString WidestFigurePair()
{
    return WidestFigure() + "/" + WidestFigure();
}

// The running time of the longest run the 32-bit minute counter holds, as the subclass writes it.
wxString WidestRunningTime()
{
    constexpr std::int64_t kLongestRun = std::numeric_limits<std::int32_t>::max();
    return wxString::Format(_("%dd:%dh:%dm"), static_cast<int>(kLongestRun / kMinutesPerDay), 23, 59);
}

// Digits are equally wide in the interface fonts: any date and time takes this room.
constexpr const char* kWidestStartTime = "0000-00-00 00:00:00";

wxTextCtrl* Figure(wxWindow* parent, const wxString& widest, Colour colour)
{
    return WithColour(FigureField(parent, _("0"), widest), colour);
}

// One resource row of the loot grid: the image and its six fields, all in the row's colour.
struct LootRow {
    wxStaticBitmap*& image;
    const char* imageFile;
    wxTextCtrl*& total;
    wxTextCtrl*& perCombat;
    wxTextCtrl*& perHour;
    wxTextCtrl*& netEarning;
    wxTextCtrl*& upgradeSpent;
    wxTextCtrl*& current;
    Colour colour;
    Colour netEarningColour;
};

void AddLootRow(wxWindow* parent, wxSizer* grid, const LootRow& row)
{
    row.image = Picture(parent, row.imageFile);
    Place(grid, row.image);
    const struct {
        wxTextCtrl*& field;
        Colour colour;
    } fields[] = {{row.total, row.colour},        {row.perCombat, row.colour},
                  {row.perHour, row.colour},      {row.netEarning, row.netEarningColour},
                  {row.upgradeSpent, row.colour}, {row.current, row.colour}};
    for (const auto& f : fields) {
        f.field = Figure(parent, WidestFigure(), f.colour);
        Place(grid, f.field);
    }
}

} // namespace

wxString FrameMainOverviewPage::ProgramVersion()
{
    return _("3.02");
}

wxString FrameMainOverviewPage::BuildDate()
{
    return _("2015.11.28");
}

void FrameMain::BuildOverviewPage(const FrameMainWiring& on)
{
    wxWindow* page = m_panelOverview;
    const auto radio = wxCommandEventHandler(FrameMain::OnRadioSettingChanged);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);

    // Specialist System
    m_labelSpecialistSystem = WithFont(Label(page, _("Specialist System")), Font::Bold);
    m_labelIndentSpecialist = Indent(page, kSectionIndent);
    const auto specialist = MakeTitledGroup(m_labelSpecialistSystem, m_labelIndentSpecialist);
    auto* specialistRows = new wxBoxSizer(wxVERTICAL);

    auto* levelRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelYourLevel = Label(page, _("Your Level:"));
    PlaceCentred(levelRow, m_labelYourLevel);
    m_choiceLevel = on.On(BoundChoice(page,
                                      {_("Level 5 or less"), _("Level 6"), _("Level 7"),
                                       _("Level 8"), _("Level 9"), _("Level 10")},
                                      &m_specialistLevel),
                          wxEVT_CHOICE, wxCommandEventHandler(FrameMain::OnChoiceLevel));
    Place(levelRow, m_choiceLevel);
    m_labelStage = Label(page, _("Stage:"));
    PlaceCentred(levelRow, m_labelStage);
    m_choiceStage = BoundChoice(page, {_("Beginner"), _("Intermediate"), _("Full Attack Tech")},
                                &m_specialistStage);
    Place(levelRow, m_choiceStage);
    m_labelPrefer = Label(page, _("Prefer:"));
    PlaceCentred(levelRow, m_labelPrefer);
    m_choicePrefer = BoundChoice(
        page, {_("Gold and Elixir"), _("Gold, Elixir, Dark Elixir"), _("Trophies")},
        &m_specialistPrefer);
    Place(levelRow, m_choicePrefer);
    specialistRows->Add(levelRow, 0, wxEXPAND, 0);

    auto* generateRow = new wxBoxSizer(wxHORIZONTAL);
    m_buttonGenerate = on.On(new wxButton(page, ID_BUTTON_GENERATE, _("Generate")), wxEVT_BUTTON,
                             wxCommandEventHandler(FrameMain::OnButtonClickGenerate));
    Place(generateRow, m_buttonGenerate);
    m_labelGenerateNote =
        Label(page, _("(Click to generate an experiential setting for farming.)"));
    PlaceCentred(generateRow, m_labelGenerateNote);
    AddStretchSpacer(generateRow);
    // Not the frame's default button: Enter in any field would press it.
    m_buttonMarket = on.On(new wxButton(page, wxID_ANY, _("Market")), wxEVT_BUTTON,
                           wxCommandEventHandler(FrameMain::OnButtonClickMarket));
    Place(generateRow, m_buttonMarket);
    specialistRows->Add(generateRow, 0, wxEXPAND, 0);

    specialist.body->Add(specialistRows, 0, wxEXPAND, 0);
    pageSizer->Add(specialist.group, 0, wxEXPAND, 0);

    // Control Center
    m_labelControlCenter = WithFont(Label(page, _("Control Center")), Font::Bold);
    m_labelIndentControlCenter = Indent(page, kSectionIndent);
    const auto control = MakeTitledGroup(m_labelControlCenter, m_labelIndentControlCenter);
    auto* controlParts = new wxBoxSizer(wxVERTICAL);

    auto* routines = FlexGrid(4);
    m_checkAutoGather = on.Check(
        WithColour(BoundCheck(page, _("Auto Gather"), &m_autoGather, true), Colour::Green));
    Place(routines, m_checkAutoGather);
    m_checkAutoDonate = on.Check(
        WithColour(BoundCheck(page, _("Auto Donate"), &m_autoDonate, true), Colour::Green));
    Place(routines, m_checkAutoDonate);
    m_checkAutoRequireReinforcement = on.Check(WithColour(
        BoundCheck(page, _("Auto Require Reinforcement"), &m_autoRequireReinforce, true),
        Colour::Green));
    Place(routines, m_checkAutoRequireReinforcement);
    m_checkTrainingTroops = on.Check(WithColour(
        BoundCheck(page, _("Training Troops"), &m_trainningTroops, true), Colour::Green));
    Place(routines, m_checkTrainingTroops);
    controlParts->Add(routines, 1, wxEXPAND, 0);

    auto* matchingRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelMatchAndCombat = Label(page, _("Match and Combat:"));
    Place(matchingRow, m_labelMatchAndCombat);
    m_radioDontMatch =
        on.On(BoundRadio(page, _("Don't Match"), &m_noMatch), wxEVT_RADIOBUTTON, radio);
    Place(matchingRow, m_radioDontMatch);
    m_radioMatchOnly =
        on.On(BoundRadio(page, _("Match Only"), &m_matchOnly), wxEVT_RADIOBUTTON, radio);
    Place(matchingRow, m_radioMatchOnly);
    m_radioMatchAndCombat = on.On(BoundRadio(page, _("Match and Combat"), &m_matchCombat, true),
                                  wxEVT_RADIOBUTTON, radio);
    Place(matchingRow, m_radioMatchAndCombat);
    controlParts->Add(matchingRow, 1, wxEXPAND, 0);

    auto* soundRow = new wxBoxSizer(wxHORIZONTAL);
    m_checkSoundAlert =
        on.Check(BoundCheck(page, _("Sound Alert (Under Match Only)"), &m_soundAlert));
    PlaceCentred(soundRow, m_checkSoundAlert);
    m_checkPlaySoundBeforeCombat = on.Check(
        BoundCheck(page, _("Play Sound Before Combat"), &m_playSoundBeforeCombat));
    Place(soundRow, m_checkPlaySoundBeforeCombat);
    controlParts->Add(soundRow, 1, wxEXPAND, 0);

    control.body->Add(controlParts, 1, wxEXPAND, 0);
    pageSizer->Add(control.group, 0, wxEXPAND, 0);

    // Statistics: display fields the subclass writes directly.
    auto* statistics = new wxBoxSizer(wxVERTICAL);
    auto* headingRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelStatistics = WithFont(Label(page, _("Statistics")), Font::Bold);
    Place(headingRow, m_labelStatistics);
    m_labelStatisticsGap = Indent(page, 10);
    Place(headingRow, m_labelStatisticsGap);
    AddStretchSpacer(headingRow);
    m_linkImproveFarming =
        new wxHyperlinkCtrl(page, wxID_ANY, _("How to improve the efficiency of farming?"),
                            kImproveFarmingUrl, wxDefaultPosition, wxDefaultSize,
                            wxHL_DEFAULT_STYLE);
    Place(headingRow, m_linkImproveFarming);
    statistics->Add(headingRow, 0, wxEXPAND, 0);

    auto* statisticsBody = new wxBoxSizer(wxHORIZONTAL);
    m_labelIndentStatistics = Indent(page, kSectionIndent);
    Place(statisticsBody, m_labelIndentStatistics);
    auto* statisticsParts = new wxBoxSizer(wxVERTICAL);

    auto* loot = FlexGrid(7);
    m_labelStatisticsCorner = Label(page, wxEmptyString);
    Place(loot, m_labelStatisticsCorner);
    m_labelTotalLoot = Label(page, _("Total Loot"));
    PlaceCentred(loot, m_labelTotalLoot);
    m_labelPerCombat = Label(page, _("per Combat"));
    PlaceCentred(loot, m_labelPerCombat);
    m_labelPerHour = Label(page, _("per Hour"));
    PlaceCentred(loot, m_labelPerHour);
    m_labelNetEarning = Label(page, _("Net Earning"));
    PlaceCentred(loot, m_labelNetEarning);
    m_labelUpgradeSpent = Label(page, _("Upgrade Spent"));
    PlaceCentred(loot, m_labelUpgradeSpent);
    m_labelCurrent = Label(page, _("Current"));
    Place(loot, m_labelCurrent);
    AddLootRow(page, loot,
               {m_bitmapGold, "data/res/gold.png", m_textGoldTotalLoot, m_textGoldPerCombat,
                m_textGoldPerHour, m_textGoldNetEarning, m_textGoldUpgradeSpent,
                m_textGoldCurrent, Colour::Amber, Colour::Amber});
    AddLootRow(page, loot,
               {m_bitmapElixir, "data/res/elixir.png", m_textElixirTotalLoot,
                m_textElixirPerCombat, m_textElixirPerHour, m_textElixirNetEarning,
                m_textElixirUpgradeSpent, m_textElixirCurrent, Colour::Violet, Colour::Pink});
    AddLootRow(page, loot,
               {m_bitmapDarkElixir, "data/res/darkElixir.png", m_textDarkElixirTotalLoot,
                m_textDarkElixirPerCombat, m_textDarkElixirPerHour, m_textDarkElixirNetEarning,
                m_textDarkElixirUpgradeSpent, m_textDarkElixirCurrent, Colour::ButtonText,
                Colour::ButtonText});
    statisticsParts->Add(loot, 0, wxEXPAND, 0);

    auto* perDayRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelGoldElixirPerDay = Label(page, _("Gold + Elixir per Day:"));
    PlaceCentred(perDayRow, m_labelGoldElixirPerDay);
    m_textGoldElixirPerDay = Figure(page, WidestFigurePair(), Colour::Magenta);
    Place(perDayRow, m_textGoldElixirPerDay);
    m_labelDarkElixirPerDay = Label(page, _("Dark Elixir per Day:"));
    PlaceCentred(perDayRow, m_labelDarkElixirPerDay);
    m_textDarkElixirPerDay = Figure(page, WidestFigurePair(), Colour::ButtonText);
    Place(perDayRow, m_textDarkElixirPerDay);
    statisticsParts->Add(perDayRow, 0, wxEXPAND, 0);

    auto* searchRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelSearchCombatAbnormal = Label(page, _("Search/Combat/Abnormal/Avg. Search Times:"));
    PlaceCentred(searchRow, m_labelSearchCombatAbnormal);
    m_textSearchTimes = Figure(page, WidestFigure(), Colour::ButtonText);
    Place(searchRow, m_textSearchTimes);
    m_textCombatTimes = Figure(page, WidestFigure(), Colour::Blue);
    Place(searchRow, m_textCombatTimes);
    m_textAbnormalTimes = Figure(page, WidestFigure(), Colour::Red);
    Place(searchRow, m_textAbnormalTimes);
    m_textAvgSearchTimes = Figure(page, WidestFigure(), Colour::DarkRed);
    Place(searchRow, m_textAvgSearchTimes);
    statisticsParts->Add(searchRow, 0, wxEXPAND, 0);

    auto* timeGrid = FlexGrid(4);
    m_labelStartTime = Label(page, _("Start Time:"));
    Place(timeGrid, m_labelStartTime, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    m_textStartTime = FigureField(page, wxEmptyString, kWidestStartTime, wxTE_LEFT);
    m_textStartTime->SetValidator(wxGenericValidator(&m_startTime));
    Place(timeGrid, m_textStartTime);
    m_labelTotalRunningTime = Label(page, _("Total Running Time:"));
    PlaceCentred(timeGrid, m_labelTotalRunningTime);
    m_textTotalRunningTime = FigureField(page, wxEmptyString, WidestRunningTime());
    Place(timeGrid, m_textTotalRunningTime);
    statisticsParts->Add(timeGrid, 0, wxEXPAND, 0);

    auto* villageRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelStatsTrophies = Label(page, _("Trophies:"));
    PlaceCentred(villageRow, m_labelStatsTrophies);
    m_textStatsTrophies = FigureField(page, _("0"), WidestFigure());
    PlaceCentred(villageRow, m_textStatsTrophies);
    m_labelIdleBuilders = Label(page, _("Idle Builders:"));
    PlaceCentred(villageRow, m_labelIdleBuilders);
    m_textIdleBuilders = FigureField(page, _("0"), WidestFigure());
    PlaceCentred(villageRow, m_textIdleBuilders);
    m_labelStatsTownHall = Label(page, _("Town Hall:"));
    PlaceCentred(villageRow, m_labelStatsTownHall);
    m_textStatsTownHall = FigureField(page, _("0"), WidestFigure());
    Place(villageRow, m_textStatsTownHall);
    m_buttonDetails = on.On(new wxButton(page, wxID_ANY, _("Details")), wxEVT_BUTTON,
                            wxCommandEventHandler(FrameMain::OnButtonClickDetails));
    Place(villageRow, m_buttonDetails);
    m_buttonResetStats =
        on.On(WithColour(new wxButton(page, wxID_ANY, _("Reset Stats")), Colour::Red),
              wxEVT_BUTTON, wxCommandEventHandler(FrameMain::OnButtonClickResetStats));
    PlaceCentred(villageRow, m_buttonResetStats);
    statisticsParts->Add(villageRow, 0, wxEXPAND, 0);

    statisticsBody->Add(statisticsParts, 1, wxEXPAND, 0);
    statistics->Add(statisticsBody, 1, wxEXPAND, 0);
    pageSizer->Add(statistics, 0, wxEXPAND, 0);

    // Version, in the bottom right corner.
    auto* versionRow = new wxBoxSizer(wxHORIZONTAL);
    auto* versionFill = new wxBoxSizer(wxHORIZONTAL);
    m_labelVersionFiller = Label(page, wxEmptyString);
    versionFill->Add(m_labelVersionFiller, 1, wxALL | wxEXPAND, kBorder);
    auto* versionBlock = new wxBoxSizer(wxHORIZONTAL);
    m_labelVersion = Label(page, _("Version:"));
    PlaceCentred(versionBlock, m_labelVersion);
    m_textVersion = WithColour(DisplayField(page, ProgramVersion(), 50, wxTE_LEFT), Colour::InfoText);
    // Tooltip text is light on GTK themes: on the field's own white it would not show.
    m_textVersion->SetBackgroundColour(ColourOf(Colour::InfoBackground));
    PlaceCentred(versionBlock, m_textVersion);
    m_labelBuildDate = Label(page, _("Build Date:"));
    PlaceCentred(versionBlock, m_labelBuildDate);
    m_textBuildDate = DisplayField(page, BuildDate(), 80, wxTE_LEFT);
    PlaceCentred(versionBlock, m_textBuildDate);
    versionFill->Add(versionBlock, 0, wxALIGN_BOTTOM, 0);
    versionRow->Add(versionFill, 1, wxEXPAND, 0);
    pageSizer->Add(versionRow, 1, wxEXPAND, 0);

    page->SetSizer(pageSizer);
}
