#include "assistant/gui/dialogs/DialogOtherTroops.h"

#include "assistant/gui/widgets/FrameMainLayout.h"
#include "assistant/gui/widgets/WorkArea.h"

using FrameMainLayout::kBorder;

namespace {

constexpr int kWarningHeight = 38;

} // namespace

DialogOtherTroops::DialogOtherTroops(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                     const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    auto* dialogSizer = new wxBoxSizer(wxVERTICAL);

    m_checkListTroops = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 320));
    dialogSizer->Add(m_checkListTroops, 1, wxALL | wxEXPAND, kBorder);

    m_labelWarning = new wxStaticText(this, wxID_ANY, _("Warning: Troops trained by Quillfern, should be checked."),
                                      wxDefaultPosition, wxSize(-1, kWarningHeight));
    m_labelWarning->SetForegroundColour(wxColour(255, 0, 0));
    // The dialog is narrow: the warning breaks into lines of the dialog's width.
    m_labelWarning->Wrap(size.GetWidth() - 4 * kBorder);
    dialogSizer->Add(m_labelWarning, 0, wxALL | wxEXPAND, kBorder);

    m_buttonConfirm = new wxButton(this, ID_OTHER_TROOPS_CONFIRM, _("Confirm"));
    m_buttonConfirm->SetDefault();
    dialogSizer->Add(m_buttonConfirm, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, kBorder);

    SetSizer(dialogSizer);
    Layout();
    OpenInsideWorkArea(*this, GetSize());

    m_checkListTroops->Bind(wxEVT_CHECKLISTBOX, &DialogOtherTroops::OnCheckListBoxToggled, this);
    m_buttonConfirm->Bind(wxEVT_BUTTON, &DialogOtherTroops::OnButtonClickConfirm, this);
}
