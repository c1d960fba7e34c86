#pragma once

#include <optional>
#include <string>
#include <string_view>

// The account name that the login and registration dialogs remember for the next login, in the
// program's registry key: "Account" (text, the lower-cased name) and "RememberAccount" (number,
// 1 when the player asked for it). Nothing else is ever stored, passwords least of all. The results
// of the writes are not reported: a name that could not be remembered only has to be typed again.

struct SRememberedAccount {
    // The stored name, UTF-8; none when the key or the value is missing.
    std::optional<std::string> account;
    // True only for a stored "RememberAccount" of exactly 1.
    bool remember = false;
};

SRememberedAccount ReadRememberedAccount();

// After a login was accepted: stores the player's choice, and the name when it is to be
// remembered. Unticking the box keeps the name stored before.
void RememberLogin(std::string_view account, bool remember);

// After a registration was accepted: replaces the stored name when the player asked an earlier
// login to remember names; otherwise stores nothing.
void RememberRegistration(std::string_view account);
