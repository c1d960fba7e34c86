#include "platform/registry/RegistryTree.h"

#include <algorithm>

namespace Platform {
namespace {

constexpr std::string_view kHiveNames[] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};

std::string Fold(std::string_view text)
{
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return folded;
}

bool HasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

std::optional<std::string_view> NormalisePath(std::string_view path)
{
    while (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    while (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    if (path.find("\\\\") != std::string_view::npos || HasControlCharacter(path))
        return std::nullopt;
    return path;
}

std::string FullName(Hive hive, std::string_view normalisedPath)
{
    std::string name(HiveName(hive));
    name += '\\';
    name += Fold(normalisedPath);
    return name;
}

} // namespace

std::string_view HiveName(Hive hive)
{
    return kHiveNames[hive == HKEY_LOCAL_MACHINE ? 1 : 0];
}

std::optional<Hive> HiveFromName(std::string_view name)
{
    if (Fold(name) == Fold(kHiveNames[0]))
        return HKEY_CURRENT_USER;
    if (Fold(name) == Fold(kHiveNames[1]))
        return HKEY_LOCAL_MACHINE;
    return std::nullopt;
}

bool RegistryTree::KeyExists(Hive hive, std::string_view path) const
{
    const auto normalised = NormalisePath(path);
    if (!normalised)
        return false;
    return normalised->empty() || m_keys.contains(FullName(hive, *normalised));
}

bool RegistryTree::CreateKey(Hive hive, std::string_view path)
{
    const auto normalised = NormalisePath(path);
    return normalised && (normalised->empty() || _CreateKey(hive, *normalised));
}

const RegValue* RegistryTree::FindValue(Hive hive, std::string_view path,
                                        std::string_view name) const
{
    const auto normalised = NormalisePath(path);
    if (!normalised)
        return nullptr;
    const auto key = m_keys.find(FullName(hive, *normalised));
    if (key == m_keys.end())
        return nullptr;
    const auto value = key->second.values.find(Fold(name));
    return value == key->second.values.end() ? nullptr : &value->second.value;
}

bool RegistryTree::SetValue(Hive hive, std::string_view path, std::string_view name, RegValue value)
{
    const auto normalised = NormalisePath(path);
    if (!normalised || HasControlCharacter(name))
        return false;
    Key* key = _CreateKey(hive, *normalised);
    auto [slot, inserted] = key->values.try_emplace(Fold(name), Value{std::string(name), {}});
    slot->second.value = std::move(value);
    return true;
}

RegistryTree::Key* RegistryTree::_CreateKey(Hive hive, std::string_view path)
{
    Key* created = nullptr;
    std::size_t end = 0;
    do {
        end = path.find('\\', end + 1);
        const std::string_view prefix = path.substr(0, end);
        auto [slot, inserted] = m_keys.try_emplace(FullName(hive, prefix));
        if (inserted) {
            slot->second.hive = hive;
            slot->second.path = prefix;
        }
        created = &slot->second;
    } while (end != std::string_view::npos);
    return created;
}

} // namespace Platform
