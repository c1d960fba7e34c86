#pragma once

#include <wx/scrolwin.h>

class wxNotebook;

// A page of a notebook that scrolls what does not fit. While another page is in front, the
// toolkit's idle pass leaves it and every window on it alone.
class NotebookPage : public wxScrolledWindow {
public:
    explicit NotebookPage(wxNotebook* notebook);

    bool SendIdleEvents(wxIdleEvent& event) override;

private:
    wxNotebook* m_notebook;
};
