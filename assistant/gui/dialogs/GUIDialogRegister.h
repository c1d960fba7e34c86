#pragma once

#include "assistant/gui/dialogs/DialogRegister.h"

// The registration dialog. The caller sets `_serverIndex` before the modal run. A run that returns
// 1001 leaves a checked, lower-cased `_account`, the password as typed, the QQ number, the e-mail
// address and the chosen server; any other result means nothing was registered or stored.
class GUIDialogRegister : public DialogRegister {
public:
    explicit GUIDialogRegister(wxWindow* parent);

protected:
    // Checks the input; a refusal shows an error box and keeps the dialog open. Accepted input
    // replaces the remembered name when the player asked for names to be remembered, then ends
    // the dialog with 1001.
    void OnButtonClickRegister(wxCommandEvent& event) override;
};
