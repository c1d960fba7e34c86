#include "assistant/gui/dialogs/AccountInputChecks.h"

#include "assistant/gui/widgets/WxText.h"

#include <wx/intl.h>

namespace {

constexpr std::size_t kAccountMinLength = 6;
constexpr std::size_t kAccountMaxLength = 16;
constexpr std::size_t kEmailMinLength = 6;
constexpr std::size_t kQQMinLength = 5;

bool IsAccountLength(const wxString& account)
{
    return account.length() >= kAccountMinLength && account.length() <= kAccountMaxLength;
}

bool AreContactsLongEnough(const wxString& email, const wxString& qq)
{
    return email.length() >= kEmailMinLength && qq.length() >= kQQMinLength;
}

// Tested on the UTF-8 bytes, so every character outside ASCII fails, whatever its class.
EAccountInputError LowerAndCheckFormat(wxString& account)
{
    account.MakeLower();
    for (const char byte : WxStringToUtf8(account)) {
        const bool letter = byte >= 'a' && byte <= 'z';
        const bool digit = byte >= '0' && byte <= '9';
        if (!letter && !digit)
            return EAccountInputError::eAccountFormat;
    }
    return EAccountInputError::eNone;
}

} // namespace

const char* AccountInputMessage(EAccountInputError error)
{
    switch (error) {
    case EAccountInputError::eNone: return "";
    case EAccountInputError::eAccountOrPassword:
        return wxTRANSLATE("Either Account or Password is NOT valid!");
    case EAccountInputError::eEmailOrQQ: return wxTRANSLATE("Both Email and QQ should be valid!");
    case EAccountInputError::eAccountFormat: return wxTRANSLATE("The Account format is NOT valid!");
    case EAccountInputError::ePasswordChange:
        return wxTRANSLATE("All passwords can NOT be empty! And two new passwords should be same.");
    case EAccountInputError::ePasswordEmpty: return wxTRANSLATE("Password can NOT be empty!");
    }
    return "";
}

EAccountInputError CheckLoginInput(wxString& account, const wxString& password)
{
    if (password.empty() || !IsAccountLength(account))
        return EAccountInputError::eAccountOrPassword;
    return LowerAndCheckFormat(account);
}

EAccountInputError CheckRegistrationInput(wxString& account, const wxString& password,
                                          const wxString& passwordRetype, const wxString& email,
                                          const wxString& qq)
{
    if (password.empty() || password != passwordRetype || !IsAccountLength(account))
        return EAccountInputError::eAccountOrPassword;
    if (!AreContactsLongEnough(email, qq))
        return EAccountInputError::eEmailOrQQ;
    return LowerAndCheckFormat(account);
}

EAccountInputError CheckPasswordChange(const wxString& oldPassword, const wxString& newPassword,
                                       const wxString& newPasswordRetype)
{
    const bool accepted = !oldPassword.empty() && !newPassword.empty() &&
                          newPassword == newPasswordRetype && newPassword != oldPassword;
    return accepted ? EAccountInputError::eNone : EAccountInputError::ePasswordChange;
}

EAccountInputError CheckAccountInfoUpdate(const wxString& email, const wxString& qq,
                                          const wxString& currentPassword)
{
    if (!AreContactsLongEnough(email, qq))
        return EAccountInputError::eEmailOrQQ;
    if (currentPassword.empty())
        return EAccountInputError::ePasswordEmpty;
    return EAccountInputError::eNone;
}
