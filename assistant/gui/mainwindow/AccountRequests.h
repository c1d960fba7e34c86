#pragma once

#include "engine/core/STLAllocator.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <optional>

// What the main window's account commands decide and put into their requests, apart from the
// window itself.

// The digest every request carries in place of a password: MD5 of its UTF-8 bytes, 32 lower-case
// hex digits. The password itself never leaves the program.
Tamsel::String PasswordDigest(const wxString& password);

// An account name as the server knows it: lower case, UTF-8.
Tamsel::String AccountNameOf(const wxString& typed);

// The Base64 texts of the login and registration records that Login and Register carry; the
// reserved fields stay empty.
Tamsel::String MakeLoginText(const Tamsel::String& account, const Tamsel::String& passwordDigest,
                             const Tamsel::String& clientVersion, const Tamsel::String& clientKey);
Tamsel::String MakeRegisterText(const Tamsel::String& account, const Tamsel::String& passwordDigest,
                                const Tamsel::String& email, const Tamsel::String& qq,
                                const Tamsel::String& clientVersion, const Tamsel::String& clientKey);

// What the Login or Register button does before any dialog: open it, or tell the player why not
// in a "Hint" box (no hint: do nothing at all).
struct SAccountButtonAnswer {
    bool openDialog = false;
    const char* hint = nullptr;
};

// Session states as the robot keeps them: 0 connecting, 1 connected, 2 registration or login
// sent, 3 logged in, 4 not connected.
SAccountButtonAnswer AnswerLoginButton(std::int32_t serverState, bool accountKnown, bool loginTextStored);
SAccountButtonAnswer AnswerRegisterButton(std::int32_t serverState, bool accountKnown, bool anyTextStored);

// At most one history query per two minutes of the engine's monotonic clock. Only a query that
// was sent counts: a click that found no session leaves the next one free.
class QueryQuota {
public:
    static constexpr std::uint64_t kPeriodMs = 120000;

    bool Allows(std::uint64_t nowMs) const;
    void Take(std::uint64_t nowMs);

private:
    std::optional<std::uint64_t> m_lastSentMs;
};

// The time value (UTC, 100 ns since 15 October 1582) of the local date and time the "Start Date:"
// picker holds; the history the server lists is shown in local time, so it starts there too.
std::int64_t QueryStartTime(const wxDateTime& localDate);

// The drop setting of the combat settings that an "Others" or "Drop Details" button edits: 0 the
// active, 1 the inactive, 2 the external town hall's.
std::int32_t OtherTroopsSettingIndex(int buttonId);
