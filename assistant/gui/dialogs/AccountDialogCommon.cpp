#include "assistant/gui/dialogs/AccountDialogCommon.h"

#include "assistant/gui/widgets/FrameMainLayout.h"
#include "assistant/gui/widgets/WorkArea.h"
#include "assistant/robot/Robot.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/valgen.h>

namespace {

constexpr int kFieldWidth = 200;

} // namespace

wxArrayString GameServerEntries()
{
    wxArrayString entries;
    entries.Add(_("Mainland China"));
    entries.Add(_("Mainland China No.2"));
    entries.Add(_("Singapore"));
    entries.Add(_("Security Server"));
    return entries;
}

wxTextCtrl* AddTextRow(wxWindow* parent, wxSizer* grid, wxStaticText*& label,
                       const wxString& labelText, wxString* value, long style)
{
    label = FrameMainLayout::Label(parent, labelText);
    FrameMainLayout::PlaceCentred(grid, label);
    auto* field = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                 wxSize(kFieldWidth, -1), style);
    field->SetValidator(wxGenericValidator(value));
    FrameMainLayout::PlaceCentred(grid, field);
    return field;
}

wxChoice* AddChoiceRow(wxWindow* parent, wxSizer* grid, wxStaticText*& label,
                       const wxString& labelText, int* value)
{
    label = FrameMainLayout::Label(parent, labelText);
    FrameMainLayout::PlaceCentred(grid, label);
    wxChoice* choice = FrameMainLayout::BoundChoice(parent, {}, value);
    FrameMainLayout::PlaceCentred(grid, choice);
    return choice;
}

wxStaticText* AddNote(wxWindow* parent, wxSizer* grid, const wxString& text)
{
    wxStaticText* note = FrameMainLayout::Label(parent, text);
    FrameMainLayout::PlaceCentred(grid, note);
    return note;
}

ProtocolGameServer::SAccountInfo CopyRobotAccount()
{
    const Robot* robot = Robot::getSingletonPtr();
    return robot ? robot->account.Get() : ProtocolGameServer::SAccountInfo{};
}

void FinishAccountDialog(wxDialog* dialog, wxSizer* content, wxButton* closeButton)
{
    auto* dialogSizer = new wxBoxSizer(wxVERTICAL);
    dialogSizer->Add(content, 1, wxEXPAND, 0);
    if (closeButton) {
        dialogSizer->Add(closeButton, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, FrameMainLayout::kBorder);
        closeButton->SetDefault();
    }
    dialog->SetSizer(dialogSizer);
    dialog->Layout();
    dialogSizer->Fit(dialog);
    OpenInsideWorkArea(*dialog, dialog->GetSize());
}

bool AcceptAccountInput(wxDialog* dialog, const std::function<EAccountInputError()>& check)
{
    if (!dialog->Validate() || !dialog->TransferDataFromWindow())
        return false;
    const EAccountInputError error = check();
    if (error == EAccountInputError::eNone)
        return true;
    wxMessageBox(wxGetTranslation(AccountInputMessage(error)), _("Error"), wxOK | wxICON_ERROR,
                 dialog);
    return false;
}

void EndAccountDialog(wxDialog* dialog, int result)
{
    dialog->SetReturnCode(result);
    if (dialog->IsModal())
        dialog->EndModal(result);
    else
        dialog->Hide();
}
