#include "assistant/gui/FrameMain.h"

#include "assistant/gui/FrameMainLayout.h"

using namespace FrameMainLayout;

void FrameMain::BuildSystemPage()
{
    m_panelSystem = PagePanel(m_notebookMain);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    FinishPage(m_notebookMain, m_panelSystem, pageSizer, _("System"));
}

FrameMainConnections FrameMain::SystemPageConnections()
{
    return {};
}
