#pragma once

#include <wx/string.h>

// The checks the account dialogs run on what the player typed before they accept it. Each stops
// at the first rule broken, in the order its comment gives; lengths count characters. None needs a
// window.

enum class EAccountInputError {
    eNone,
    eAccountOrPassword, // "Either Account or Password is NOT valid!"
    eEmailOrQQ,         // "Both Email and QQ should be valid!"
    eAccountFormat,     // "The Account format is NOT valid!"
    ePasswordChange,    // "All passwords can NOT be empty! And two new passwords should be same."
    ePasswordEmpty,     // "Password can NOT be empty!"
};

// The message for the player, untranslated (the dialog translates it); empty for eNone.
const char* AccountInputMessage(EAccountInputError error);

// Login: a password and a name of 6 to 16 characters; then the name is lower-cased in place and
// must be made of the letters a to z and the digits only.
EAccountInputError CheckLoginInput(wxString& account, const wxString& password);

// Registration: a password typed the same twice and a name of 6 to 16 characters; an e-mail
// address of at least 6 and a QQ number of at least 5 characters (nothing more is asked of
// either); then the name is lower-cased in place and checked as for a login.
EAccountInputError CheckRegistrationInput(wxString& account, const wxString& password,
                                          const wxString& passwordRetype, const wxString& email,
                                          const wxString& qq);

// Password change: no field empty, the new password typed the same twice (case counts) and
// different from the old one.
EAccountInputError CheckPasswordChange(const wxString& oldPassword, const wxString& newPassword,
                                       const wxString& newPasswordRetype);

// Account information: the e-mail and QQ lengths as for a registration, then the current password,
// which must not be empty.
EAccountInputError CheckAccountInfoUpdate(const wxString& email, const wxString& qq,
                                          const wxString& currentPassword);
