#include "platform/registry/RegKey.h"

#include <charconv>

namespace Platform {

RegKey::RegKey(Hive hive, std::string path, RegistryStore& store)
    : m_hive(hive), m_path(std::move(path)), m_store(&store)
{
}

RegKey::RegKey(const RegKey& parent, std::string_view subPath)
    : m_hive(parent.m_hive), m_path(parent.m_path), m_store(parent.m_store)
{
    m_path += '\\';
    m_path += subPath;
}

bool RegKey::Exists() const
{
    return m_store->KeyExists(m_hive, m_path);
}

bool RegKey::Create()
{
    return m_store->CreateKey(m_hive, m_path);
}

bool RegKey::HasValue(std::string_view name) const
{
    return m_store->GetValue(m_hive, m_path, name).has_value();
}

bool RegKey::QueryValue(std::string_view name, std::string& text) const
{
    const auto value = m_store->GetValue(m_hive, m_path, name);
    if (!value)
        return false;
    if (const auto* number = std::get_if<std::uint32_t>(&*value))
        text = std::to_string(*number);
    else
        text = std::get<std::string>(*value);
    return true;
}

bool RegKey::QueryValue(std::string_view name, std::uint32_t& number) const
{
    const auto value = m_store->GetValue(m_hive, m_path, name);
    if (!value)
        return false;
    if (const auto* stored = std::get_if<std::uint32_t>(&*value)) {
        number = *stored;
        return true;
    }
    const std::string& text = std::get<std::string>(*value);
    std::uint32_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return false;
    number = parsed;
    return true;
}

bool RegKey::SetValue(std::string_view name, std::string_view text)
{
    return m_store->SetValue(m_hive, m_path, name, RegValue{std::string(text)});
}

bool RegKey::SetValue(std::string_view name, std::uint32_t number)
{
    return m_store->SetValue(m_hive, m_path, name, RegValue{number});
}

} // namespace Platform
