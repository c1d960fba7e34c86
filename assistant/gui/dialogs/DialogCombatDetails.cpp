#include "assistant/gui/dialogs/DialogCombatDetails.h"

#include "assistant/gui/widgets/FrameMainLayout.h"
#include "assistant/gui/widgets/WorkArea.h"

#include <wx/settings.h>

using FrameMainLayout::kBorder;
using FrameMainLayout::Label;

DialogCombatDetails::DialogCombatDetails(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                         const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    auto* dialogSizer = new wxBoxSizer(wxVERTICAL);

    m_listResults = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    // A fixed-pitch face keeps the number columns lined up.
    m_listResults->SetFont(
        wxFont(wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    m_listResults->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    dialogSizer->Add(m_listResults, 1, wxALL | wxEXPAND, kBorder);

    auto* averageRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelAverage = Label(this, _("Average Loot Persentage: "));
    averageRow->Add(m_labelAverage, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    m_textAverage = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    averageRow->Add(m_textAverage, 1, wxALL, kBorder);
    m_labelNotice = Label(this, _("Notice: NOT include Drop Cup"));
    averageRow->Add(m_labelNotice, 0, wxALL | wxALIGN_CENTER_VERTICAL, kBorder);
    m_buttonOpenFolder = new wxButton(this, wxID_ANY, _("Open Folder"));
    averageRow->Add(m_buttonOpenFolder, 0, wxALL, kBorder);
    dialogSizer->Add(averageRow, 0, wxEXPAND, 0);

    SetSizer(dialogSizer);
    Layout();
    OpenInsideWorkArea(*this, GetSize());

    m_listResults->Bind(wxEVT_LEFT_DCLICK, &DialogCombatDetails::OnLeftDClick, this);
    m_buttonOpenFolder->Bind(wxEVT_BUTTON, &DialogCombatDetails::OnButtonClickOpenFolder, this);
}
