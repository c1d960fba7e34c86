#pragma once

#include "protocol/server/ServerRecords.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

// The stand-in server's accounts. A file keeps them between runs, one account a line:
//   account <TAB> password digest <TAB> frozen (0 or 1)
// The digest is the MD5 hex text the client sends; no password exists here in the clear. The
// totals of the combat reports live only as long as the process.
class AccountStore {
public:
    enum class ELogin { eAccepted, eUnknownOrWrongPassword, eFrozen };

    // Loads the file when it exists; an empty path keeps the accounts in memory only. Lines that
    // cannot be read are skipped and counted.
    explicit AccountStore(std::string path = {});
    std::size_t SkippedLines() const { return m_skipped; }

    // False when the name is taken or empty; otherwise the account exists from now on (and in the
    // file).
    bool Register(const ProtocolGameServer::SRegisterInfo& info);
    ELogin CheckLogin(const Tamsel::String& account, const Tamsel::String& passwordDigest) const;
    std::optional<ProtocolGameServer::SAccountInfo> Find(const Tamsel::String& account) const;

    void SetFrozen(const Tamsel::String& account, bool frozen);
    void AddCombatReport(const Tamsel::String& account, std::int32_t gold, std::int32_t elixir, std::int32_t darkElixir,
                         bool combat, std::int32_t searches);
    bool UpdateContact(const Tamsel::String& account, const Tamsel::String& email, const Tamsel::String& QQ);
    bool ChangePassword(const Tamsel::String& account, const Tamsel::String& oldDigest, const Tamsel::String& newDigest);

private:
    struct SEntry {
        ProtocolGameServer::SAccountInfo record;
        bool frozen = false;
    };

    void _Load();
    void _Save() const;

    std::string m_path;
    std::size_t m_skipped = 0;
    mutable std::mutex m_mutex;
    std::map<Tamsel::String, SEntry> m_accounts;
};
