#pragma once

// What the account dialogs (login, registration, password, account information and statistics)
// have in common: the ids of their closing buttons, the game-server entries, their bound text
// fields, their frame and how they report refused input and end.

#include "assistant/gui/dialogs/AccountInputChecks.h"
#include "protocol/server/ServerRecords.h"

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>

// The button that closes a dialog successfully has the id that the dialog's modal run returns.
enum AccountDialogId : int {
    ID_DIALOG_LOGIN = 1000,
    ID_DIALOG_REGISTER = 1001,
    ID_DIALOG_MODIFY_PASSWORD = 1003,
    ID_DIALOG_UPDATE_ACCOUNT_INFO = 1004,
};

// The built-in game servers the player chooses between, translated, in the order of their service
// entries: the selected index is the entry the next connection uses.
wxArrayString GameServerEntries();

// Adds a row's label and a single-line text field bound to `value` by a generic validator to the
// grid; returns the field. wxTE_PASSWORD hides the characters, wxTE_READONLY makes it a display.
wxTextCtrl* AddTextRow(wxWindow* parent, wxSizer* grid, wxStaticText*& label,
                       const wxString& labelText, wxString* value, long style = 0);

// Adds a row's label and an empty choice whose selected index is bound to `value`.
wxChoice* AddChoiceRow(wxWindow* parent, wxSizer* grid, wxStaticText*& label,
                       const wxString& labelText, int* value);

// Adds a note to the row's last cell.
wxStaticText* AddNote(wxWindow* parent, wxSizer* grid, const wxString& text);

// The robot's account record, copied whole under the record's lock, so that a dialog never reads
// a record the robot thread is replacing; an empty record without a robot.
ProtocolGameServer::SAccountInfo CopyRobotAccount();

// Places the closing button, if any, centred below the content, sizes the dialog to what it holds
// and centres it on the screen. The button is the default one, so Enter in a field presses it.
void FinishAccountDialog(wxDialog* dialog, wxSizer* content, wxButton* closeButton);

// What the closing button does first: runs the dialog's validators, moves the fields into the
// members and runs the dialog's own check on them. False when the validators failed (they report
// it themselves) or the check refused the input, which shows an error box; the dialog stays open.
bool AcceptAccountInput(wxDialog* dialog, const std::function<EAccountInputError()>& check);

// Ends the dialog with the result: a modal run returns it, a dialog shown without one hides with
// it as its return code.
void EndAccountDialog(wxDialog* dialog, int result);
