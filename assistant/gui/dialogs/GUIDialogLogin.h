#pragma once

#include "assistant/gui/dialogs/DialogLogin.h"

// The login dialog. It offers the game servers and the name remembered in the registry; the
// caller sets `_serverIndex` before the modal run. A run that returns 1000 leaves a checked,
// lower-cased `_account`, the password as typed and the chosen server; the caller sends only the
// password's digest. Any other result means nothing was entered and nothing was stored.
class GUIDialogLogin : public DialogLogin {
public:
    explicit GUIDialogLogin(wxWindow* parent);

protected:
    // Checks the input; a refusal shows an error box and keeps the dialog open. Accepted input
    // stores the remember choice (and the name when it is ticked), then ends the dialog with 1000.
    void OnButtonClickLogin(wxCommandEvent& event) override;
};
