#include "assistant/robot/ServerAccount.h"

#include "protocol/server/RecordCodecs.h"

#include <utility>

ProtocolGameServer::SAccountInfo ServerAccount::Get() const
{
    std::lock_guard lock(m_mutex);
    return m_record;
}

void ServerAccount::Set(ProtocolGameServer::SAccountInfo record)
{
    std::lock_guard lock(m_mutex);
    m_record = std::move(record);
}

Tamsel::String ServerAccount::AccountName() const
{
    std::lock_guard lock(m_mutex);
    return m_record.account;
}

bool ServerAccount::IsKnown() const
{
    std::lock_guard lock(m_mutex);
    return !m_record.account.empty();
}

void ServerAccount::ForgetAccountName()
{
    std::lock_guard lock(m_mutex);
    m_record.account.clear();
}

Tamsel::String ServerAccount::RegisterText() const
{
    std::lock_guard lock(m_mutex);
    return m_registerText;
}

Tamsel::String ServerAccount::LoginText() const
{
    std::lock_guard lock(m_mutex);
    return m_loginText;
}

void ServerAccount::StoreRegisterText(Tamsel::String text)
{
    std::lock_guard lock(m_mutex);
    m_registerText = std::move(text);
}

void ServerAccount::StoreLoginText(Tamsel::String text)
{
    std::lock_guard lock(m_mutex);
    m_loginText = std::move(text);
    m_registerText.clear();
}

std::optional<ServerAccount::SLinkRequest> ServerAccount::RequestForNewLink() const
{
    std::lock_guard lock(m_mutex);
    if (!m_registerText.empty())
        return SLinkRequest{true, m_registerText};
    if (!m_loginText.empty())
        return SLinkRequest{false, m_loginText};
    return std::nullopt;
}

void ServerAccount::OnAccepted(ProtocolGameServer::SAccountInfo record, std::optional<Tamsel::String> loginText)
{
    std::lock_guard lock(m_mutex);
    m_record = std::move(record);
    m_registerText.clear();
    m_awaitedPasswordDigest.reset();
    if (loginText)
        m_loginText = std::move(*loginText);
}

void ServerAccount::AwaitPasswordChange(Tamsel::String newDigest)
{
    std::lock_guard lock(m_mutex);
    m_awaitedPasswordDigest = std::move(newDigest);
}

void ServerAccount::OnPasswordChangeAnswered(bool changed)
{
    std::lock_guard lock(m_mutex);
    const std::optional<Tamsel::String> digest = std::exchange(m_awaitedPasswordDigest, std::nullopt);
    if (!changed || !digest)
        return;
    // Only the digest changes: the text keeps the account, version and key it logged in with.
    if (!m_loginText.empty()) {
        ProtocolGameServer::SLoginInfo login;
        ProtocolGameServer::FromBase64Text(m_loginText, login);
        login.password = *digest;
        m_loginText = ProtocolGameServer::ToBase64Text(login);
    }
    m_record.password = *digest;
}
