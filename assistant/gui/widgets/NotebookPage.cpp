#include "assistant/gui/widgets/NotebookPage.h"

#include <wx/notebook.h>

NotebookPage::NotebookPage(wxNotebook* notebook)
    : wxScrolledWindow(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxTAB_TRAVERSAL | wxHSCROLL | wxVSCROLL),
      m_notebook(notebook)
{
}

bool NotebookPage::SendIdleEvents(wxIdleEvent& event)
{
    // The toolkit visits every window of the program after each event the main loop handles, and
    // the pages hold hundreds: with log lines and statistics coming several times a second, that
    // walk would be most of what the main thread does while the robot plays. Behind another page
    // nothing of this one is drawn; what its windows leave for idle time (showing, layout, lists
    // to recalculate) is done at the first idle time after the page comes to the front.
    if (m_notebook->GetCurrentPage() != this)
        return false;
    return wxScrolledWindow::SendIdleEvents(event);
}
