#pragma once

#include "assistant/gui/dialogs/DialogModifyPassword.h"

// The password change dialog. A run that returns 1003 leaves the old and the new password as
// typed; the caller sends only their digests. Any other result means nothing is to be sent.
class GUIDialogModifyPassword : public DialogModifyPassword {
public:
    explicit GUIDialogModifyPassword(wxWindow* parent);

protected:
    // Ends the dialog with 1003 when no field is empty, the new password was typed the same twice
    // and differs from the old one; otherwise shows an error box and keeps the dialog open.
    void OnButtonClickModifyPassword(wxCommandEvent& event) override;
};
