#include "assistant/gui/windows/FrameBulletin.h"

#include "assistant/gui/widgets/FrameMainLayout.h"
#include "assistant/gui/widgets/WorkArea.h"

#include <wx/sizer.h>

using FrameMainLayout::kBorder;

FrameBulletin::FrameBulletin(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style)
{
    SetSizeHints(wxSize(500, 300), wxDefaultSize);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    m_panelBulletin = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);

    _bulletinText = new wxTextCtrl(m_panelBulletin, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                   wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    panelSizer->Add(_bulletinText, 1, wxALL | wxEXPAND, kBorder);
    _bulletinList = new wxListCtrl(m_panelBulletin, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxLC_REPORT | wxLC_SINGLE_SEL);
    panelSizer->Add(_bulletinList, 1, wxALL | wxEXPAND, kBorder);

    m_panelBulletin->SetSizer(panelSizer);
    frameSizer->Add(m_panelBulletin, 1, wxEXPAND, 0);
    SetSizer(frameSizer);
    Layout();
    OpenInsideWorkArea(*this, GetSize());

    Bind(wxEVT_CLOSE_WINDOW, &FrameBulletin::OnClose, this);
    _bulletinList->Bind(wxEVT_LIST_ITEM_SELECTED, &FrameBulletin::OnListItemSelected, this);
}
