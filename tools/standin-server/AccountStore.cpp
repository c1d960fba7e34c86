#include "tools/standin-server/AccountStore.h"

#include <fstream>
#include <sstream>

AccountStore::AccountStore(std::string path) : m_path(std::move(path))
{
    _Load();
}

void AccountStore::_Load()
{
    if (m_path.empty())
        return;
    std::ifstream file(m_path);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string account;
        std::string digest;
        std::string frozen;
        if (!std::getline(fields, account, '\t') || !std::getline(fields, digest, '\t') || account.empty()
            || digest.empty()) {
            ++m_skipped;
            continue;
        }
        std::getline(fields, frozen, '\t');
        SEntry entry;
        entry.record.account = account.c_str();
        entry.record.password = digest.c_str();
        entry.frozen = frozen == "1";
        m_accounts[entry.record.account] = entry;
    }
}

void AccountStore::_Save() const
{
    if (m_path.empty())
        return;
    std::ofstream file(m_path, std::ios::trunc);
    for (const auto& [name, entry] : m_accounts)
        file << name << '\t' << entry.record.password << '\t' << (entry.frozen ? 1 : 0) << '\n';
}

bool AccountStore::Register(const ProtocolGameServer::SRegisterInfo& info)
{
    std::lock_guard lock(m_mutex);
    if (info.account.empty() || m_accounts.count(info.account))
        return false;
    SEntry entry;
    entry.record.account = info.account;
    entry.record.password = info.password;
    entry.record.email = info.email;
    entry.record.QQ = info.QQ;
    m_accounts[info.account] = entry;
    _Save();
    return true;
}

AccountStore::ELogin AccountStore::CheckLogin(const Tamsel::String& account, const Tamsel::String& passwordDigest) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_accounts.find(account);
    if (found == m_accounts.end() || found->second.record.password != passwordDigest)
        return ELogin::eUnknownOrWrongPassword;
    return found->second.frozen ? ELogin::eFrozen : ELogin::eAccepted;
}

std::optional<ProtocolGameServer::SAccountInfo> AccountStore::Find(const Tamsel::String& account) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_accounts.find(account);
    if (found == m_accounts.end())
        return std::nullopt;
    return found->second.record;
}

void AccountStore::SetFrozen(const Tamsel::String& account, bool frozen)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_accounts.find(account);
    if (found == m_accounts.end())
        return;
    found->second.frozen = frozen;
    _Save();
}

void AccountStore::AddCombatReport(const Tamsel::String& account, std::int32_t gold, std::int32_t elixir,
                                   std::int32_t darkElixir, bool combat, std::int32_t searches)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_accounts.find(account);
    if (found == m_accounts.end())
        return;
    ProtocolGameServer::SAccountInfo& record = found->second.record;
    record.lootGold += gold;
    record.lootElixir += elixir;
    record.lootDarkElixir += darkElixir;
    record.combatTimes += combat ? 1 : 0;
    record.searchTimes += searches;
}

bool AccountStore::UpdateContact(const Tamsel::String& account, const Tamsel::String& email, const Tamsel::String& QQ)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_accounts.find(account);
    if (found == m_accounts.end())
        return false;
    found->second.record.email = email;
    found->second.record.QQ = QQ;
    return true;
}

bool AccountStore::ChangePassword(const Tamsel::String& account, const Tamsel::String& oldDigest,
                                  const Tamsel::String& newDigest)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_accounts.find(account);
    if (found == m_accounts.end() || found->second.record.password != oldDigest || newDigest.empty())
        return false;
    found->second.record.password = newDigest;
    _Save();
    return true;
}
