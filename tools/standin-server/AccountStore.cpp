#include "tools/standin-server/AccountStore.h"

#include "engine/core/DateTime.h"
#include "engine/io/AtomicFile.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// A tab or a line break would end the field or the line in the accounts file.
bool FitsInTheFile(const Tamsel::String& text)
{
    return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

template <class Number>
bool ReadNumber(const std::string& text, Number& number)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string> SplitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream stream(line);
    for (std::string field; std::getline(stream, field, '\t');)
        fields.push_back(field);
    return fields;
}

} // namespace

AccountStore::AccountStore(std::string path, Report report) : m_path(std::move(path)), m_report(std::move(report))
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
        SEntry entry;
        if (!_ReadLine(line, entry)) {
            ++m_skipped;
            continue;
        }
        m_accounts[entry.record.account] = entry;
    }
    const std::int64_t now = Tamsel::NowDateTime().utcTime();
    for (auto& [name, entry] : m_accounts) {
        if (entry.record.id == 0)
            entry.record.id = _NextId();
        if (entry.record.createTime == 0)
            entry.record.createTime = now;
    }
}

bool AccountStore::_ReadLine(const std::string& line, SEntry& entry) const
{
    const std::vector<std::string> fields = SplitFields(line);
    if (fields.size() < 2 || fields[0].empty() || fields[1].empty())
        return false;
    ProtocolGameServer::SAccountInfo& record = entry.record;
    record.account = fields[0].c_str();
    record.password = fields[1].c_str();
    entry.frozen = fields.size() > 2 && fields[2] == "1";
    if (fields.size() > 3 && !ReadNumber(fields[3], record.id))
        return false;
    if (fields.size() > 4 && !ReadNumber(fields[4], record.createTime))
        return false;
    if (fields.size() > 5 && !ReadNumber(fields[5], record.lastLoginTime))
        return false;
    if (fields.size() > 6)
        record.lastLoginIP = fields[6].c_str();
    return true;
}

std::int32_t AccountStore::_NextId() const
{
    std::int32_t highest = 0;
    for (const auto& [name, entry] : m_accounts)
        highest = std::max(highest, entry.record.id);
    return highest + 1;
}

bool AccountStore::_Save() const
{
    if (m_path.empty())
        return true;
    std::ostringstream lines;
    for (const auto& [name, entry] : m_accounts) {
        const ProtocolGameServer::SAccountInfo& record = entry.record;
        lines << name << '\t' << record.password << '\t' << (entry.frozen ? 1 : 0) << '\t' << record.id << '\t'
              << record.createTime << '\t' << record.lastLoginTime << '\t' << record.lastLoginIP << '\n';
    }
    std::string error;
    if (Tamsel::WriteFileAtomically(m_path, lines.str(), error))
        return true;
    if (m_report)
        m_report("error: cannot write the accounts file " + m_path + " (" + error + ")");
    return false;
}

AccountStore::EChange AccountStore::Register(const ProtocolGameServer::SRegisterInfo& info)
{
    if (!FitsInTheFile(info.account))
        return EChange::eInvalidName;
    if (!FitsInTheFile(info.password))
        return EChange::eInvalidDigest;
    std::lock_guard lock(m_mutex);
    if (m_accounts.count(info.account))
        return EChange::eTaken;
    SEntry entry;
    entry.record.id = _NextId();
    entry.record.account = info.account;
    entry.record.password = info.password;
    entry.record.email = info.email;
    entry.record.QQ = info.QQ;
    entry.record.createTime = Tamsel::NowDateTime().utcTime();
    m_accounts[info.account] = entry;
    if (_Save())
        return EChange::eDone;
    m_accounts.erase(info.account);
    return EChange::eNotSaved;
}

AccountStore::ELogin AccountStore::CheckLogin(const Tamsel::String& account, const Tamsel::String& passwordDigest) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_accounts.find(account);
    if (found == m_accounts.end() || found->second.record.password != passwordDigest)
        return ELogin::eUnknownOrWrongPassword;
    return found->second.frozen ? ELogin::eFrozen : ELogin::eAccepted;
}

std::optional<ProtocolGameServer::SAccountInfo> AccountStore::RecordLogin(const Tamsel::String& account,
                                                                         const Tamsel::String& address)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_accounts.find(account);
    if (found == m_accounts.end())
        return std::nullopt;
    ProtocolGameServer::SAccountInfo& record = found->second.record;
    const std::int64_t now = Tamsel::NowDateTime().utcTime();
    ProtocolGameServer::SAccountInfo sent = record;
    sent.currentIP = address;
    if (sent.lastLoginTime == 0) {
        sent.lastLoginTime = now;
        sent.lastLoginIP = address;
    }
    record.lastLoginTime = now;
    record.lastLoginIP = address;
    _Save();
    return sent;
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

AccountStore::EChange AccountStore::ChangePassword(const Tamsel::String& account, const Tamsel::String& oldDigest,
                                                   const Tamsel::String& newDigest)
{
    if (!FitsInTheFile(newDigest))
        return EChange::eInvalidDigest;
    std::lock_guard lock(m_mutex);
    const auto found = m_accounts.find(account);
    if (found == m_accounts.end() || found->second.record.password != oldDigest)
        return EChange::eUnknownOrWrongPassword;
    found->second.record.password = newDigest;
    if (_Save())
        return EChange::eDone;
    found->second.record.password = oldDigest;
    return EChange::eNotSaved;
}
