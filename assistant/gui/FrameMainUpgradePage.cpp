#include "assistant/gui/FrameMain.h"

#include "assistant/gui/FrameMainLayout.h"

using namespace FrameMainLayout;

void FrameMain::BuildUpgradePage()
{
    m_panelUpgrade = PagePanel(m_notebookMain);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    FinishPage(m_notebookMain, m_panelUpgrade, pageSizer, _("Upgrade"));
}

FrameMainConnections FrameMain::UpgradePageConnections()
{
    return {};
}
