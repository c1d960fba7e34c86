#include "assistant/gui/FrameMain.h"

#include "assistant/gui/FrameMainLayout.h"

using namespace FrameMainLayout;

void FrameMain::BuildTrainingPage()
{
    m_panelTraining = PagePanel(m_notebookMain);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    FinishPage(m_notebookMain, m_panelTraining, pageSizer, _("Training"));
}

FrameMainConnections FrameMain::TrainingPageConnections()
{
    return {};
}
