#include "assistant/gui/pages/FrameMain.h"

#include "assistant/gui/pages/FrameMainSettingRows.h"

using namespace FrameMainLayout;
using namespace FrameMainSettingRows;

void FrameMain::BuildMatchCombatPage(const FrameMainWiring& on)
{
    wxWindow* page = m_panelMatchCombat;
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);

    m_notebookMatchCombat = new wxNotebook(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    BuildForResourcesPage(m_notebookMatchCombat, on);
    BuildForTrophiesPage(m_notebookMatchCombat, on);
    BuildCombatPage(m_notebookMatchCombat, on,
                    wxCommandEventHandler(FrameMain::OnButtonClickTuneParameters));
    pageSizer->Add(m_notebookMatchCombat, 0, wxEXPAND | wxALL, 3);

    // The page's own rows, below whichever sub-page is shown.
    auto* trophiesRow = new wxBoxSizer(wxHORIZONTAL);
    m_checkKeepTrophiesBetween =
        on.Check(Emphasis(BoundCheck(page, _("Keep Trophies between"), &m_keepCupsBelow)));
    PlaceCentred(trophiesRow, m_checkKeepTrophiesBetween);
    m_textKeepTrophiesLow = on.Text(Number(page, _("2000"), &m_cupsBelow, 60));
    Place(trophiesRow, m_textKeepTrophiesLow);
    m_labelKeepTrophiesPlus = Label(page, _("+"));
    PlaceCentred(trophiesRow, m_labelKeepTrophiesPlus);
    m_textKeepTrophiesMargin = on.Text(Number(page, _("0"), &m_cupsBelowUpperBound, 50));
    Place(trophiesRow, m_textKeepTrophiesMargin);
    m_checkPriorityUseKingQueen = on.Check(
        Emphasis(BoundCheck(page, _("Priority to use King/Queen"), &m_priorityUseKingQueen)));
    PlaceCentred(trophiesRow, m_checkPriorityUseKingQueen);
    pageSizer->Add(trophiesRow, 0, wxEXPAND, 0);

    auto* searchesRow = new wxBoxSizer(wxHORIZONTAL);
    m_checkWhenMatchTimes =
        on.Check(Emphasis(BoundCheck(page, _("When Match Times >="), &m_restartCOC)));
    PlaceCentred(searchesRow, m_checkWhenMatchTimes);
    m_textMatchTimes = on.Text(Number(page, _("100"), &m_tooManyMatches, 60));
    Place(searchesRow, m_textMatchTimes);
    // Connected like every other choice: left alone, a change of the action would reach neither
    // the settings nor the robot until some other control changed.
    m_choiceTooManyMatchesAction = on.Choice(
        Choice(page, {_("Return to Base"), _("Restart COC Task")}, &m_atTooManySearches));
    Place(searchesRow, m_choiceTooManyMatchesAction);
    pageSizer->Add(searchesRow, 0, wxEXPAND, 0);

    auto* delayRow = new wxBoxSizer(wxHORIZONTAL);
    m_checkDelayNextSearch = on.Check(BoundCheck(page, _("Delay"), &m_randomWait, true));
    PlaceCentred(delayRow, m_checkDelayNextSearch);
    m_textDelayNextSearch = on.Text(Number(page, _("3"), &m_randomWaitSeconds, 40));
    Place(delayRow, m_textDelayNextSearch);
    m_labelBeforeNextSearch = Label(page, _("seconds, before next search"));
    PlaceCentred(delayRow, m_labelBeforeNextSearch);
    pageSizer->Add(delayRow, 0, wxEXPAND, 0);

    page->SetSizer(pageSizer);
}
