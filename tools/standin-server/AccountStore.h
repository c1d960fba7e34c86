#pragma once

#include "protocol/server/ServerRecords.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

// The stand-in server's accounts. A file keeps them between runs, one account a line:
//   account <TAB> password digest <TAB> frozen (0 or 1) <TAB> id <TAB> registration time
//   <TAB> last login time <TAB> last login address
// Times are the engine's date-time values. Lines of older files end after the frozen flag; their
// accounts get the next free ids and the time of loading as their registration time. The digest
// is the MD5 hex text the client sends; no password exists here in the clear. The totals of the
// combat reports live only as long as the process.
//
// The file is replaced whole on every change (a new file beside it, renamed over it), and a name
// or digest that would break its lines is refused.
class AccountStore {
public:
    enum class ELogin { eAccepted, eUnknownOrWrongPassword, eFrozen };
    enum class EChange { eDone, eTaken, eUnknownOrWrongPassword, eInvalidName, eInvalidDigest, eNotSaved };
    // Where the store says what went wrong with its file.
    using Report = std::function<void(const std::string&)>;

    // Loads the file when it exists; an empty path keeps the accounts in memory only. Lines that
    // cannot be read are skipped and counted.
    explicit AccountStore(std::string path = {}, Report report = {});
    std::size_t SkippedLines() const { return m_skipped; }

    // A new account, registered now. eNotSaved leaves no account behind: one the file does not
    // keep would be gone at the next start.
    EChange Register(const ProtocolGameServer::SRegisterInfo& info);
    ELogin CheckLogin(const Tamsel::String& account, const Tamsel::String& passwordDigest) const;
    // An accepted login from the address: the record as the client gets it, with this login's
    // address and the time and address of the previous login (of this one, for the first). None
    // for an unknown account. The login stays accepted when the file cannot be written.
    std::optional<ProtocolGameServer::SAccountInfo> RecordLogin(const Tamsel::String& account,
                                                                const Tamsel::String& address);

    void SetFrozen(const Tamsel::String& account, bool frozen);
    void AddCombatReport(const Tamsel::String& account, std::int32_t gold, std::int32_t elixir, std::int32_t darkElixir,
                         bool combat, std::int32_t searches);
    bool UpdateContact(const Tamsel::String& account, const Tamsel::String& email, const Tamsel::String& QQ);
    EChange ChangePassword(const Tamsel::String& account, const Tamsel::String& oldDigest,
                           const Tamsel::String& newDigest);

private:
    struct SEntry {
        ProtocolGameServer::SAccountInfo record;
        bool frozen = false;
    };

    void _Load();
    bool _ReadLine(const std::string& line, SEntry& entry) const;
    bool _Save() const;
    std::int32_t _NextId() const;

    std::string m_path;
    Report m_report;
    std::size_t m_skipped = 0;
    mutable std::mutex m_mutex;
    std::map<Tamsel::String, SEntry> m_accounts;
};
