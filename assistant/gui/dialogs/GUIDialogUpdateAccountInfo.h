#pragma once

#include "assistant/gui/dialogs/DialogUpdateAccountInfo.h"

// The account information dialog. It shows the robot's account record as it was when the dialog
// was made: the QQ number and e-mail address to edit, the register date, last login date and
// address. A run that returns 1004 leaves the current password as typed and the edited QQ number
// and e-mail address; the caller sends only the password's digest. Any other result means nothing
// is to be sent.
class GUIDialogUpdateAccountInfo : public DialogUpdateAccountInfo {
public:
    explicit GUIDialogUpdateAccountInfo(wxWindow* parent);

protected:
    // Ends the dialog with 1004 when the e-mail address and the QQ number are long enough and a
    // password was typed; otherwise shows an error box and keeps the dialog open.
    void OnButtonClickUpdate(wxCommandEvent& event) override;
};
