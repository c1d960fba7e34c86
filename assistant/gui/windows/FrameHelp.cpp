#include "assistant/gui/widgets/WorkArea.h"
#include "assistant/gui/windows/FrameHelp.h"

#include <wx/sizer.h>

FrameHelp::FrameHelp(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style)
{
    SetSizeHints(wxSize(600, 700), wxDefaultSize);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    m_panelHelp = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);

    m_htmlHelp = new wxHtmlWindow(m_panelHelp, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO);
    m_htmlHelp->SetFont(wxFont(wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                               wxFONTWEIGHT_NORMAL, false, wxEmptyString));
    panelSizer->Add(m_htmlHelp, 1, wxEXPAND, 0);

    m_panelHelp->SetSizer(panelSizer);
    frameSizer->Add(m_panelHelp, 1, wxEXPAND, 0);
    SetSizer(frameSizer);
    Layout();
    OpenInsideWorkArea(*this, GetSize());

    Bind(wxEVT_CLOSE_WINDOW, &FrameHelp::OnClose, this);
}
