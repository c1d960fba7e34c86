#include "assistant/gui/FrameMain.h"

#include "assistant/gui/FrameMainLayout.h"

using namespace FrameMainLayout;

void FrameMain::BuildMatchCombatPage()
{
    m_panelMatchCombat = PagePanel(m_notebookMain);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    FinishPage(m_notebookMain, m_panelMatchCombat, pageSizer, _("Match/Combat"));
}

FrameMainConnections FrameMain::MatchCombatPageConnections()
{
    return {};
}
