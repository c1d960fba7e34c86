#pragma once

#include "platform/registry/RegistryStore.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

// One registry key, named by its hive and its path as Windows writes it
// (RegKey(HKEY_CURRENT_USER, "Software\\Orvane\\Quillfern")). The object only names the key:
// every call goes to the store, so a key that another process creates is seen at once.
// Whether the key exists and whether it holds a value are answers of their own, apart from the
// value, as on Windows.
class RegKey {
public:
    RegKey(Hive hive, std::string path, RegistryStore& store = GetRegistry());
    // The key `subPath` below `parent` ("Guests\\Android\\FrameBuffer\\0").
    RegKey(const RegKey& parent, std::string_view subPath);

    Hive GetHive() const { return m_hive; }
    const std::string& GetPath() const { return m_path; }

    bool Exists() const;
    // Creates the key (and the keys above it) when missing; true when it exists afterwards.
    bool Create();

    bool HasValue(std::string_view name) const;
    // Text values read as they are, number values as decimal text. False when missing.
    bool QueryValue(std::string_view name, std::string& text) const;
    // Number values read as they are, text values when they are a decimal number from 0 to
    // 4294967295 and nothing else. False when missing or not a number.
    bool QueryValue(std::string_view name, std::uint32_t& number) const;

    // Writes a text (REG_SZ) or a number (REG_DWORD) value, creating the key when it is missing.
    bool SetValue(std::string_view name, std::string_view text);
    bool SetValue(std::string_view name, std::uint32_t number);

private:
    Hive m_hive;
    std::string m_path;
    RegistryStore* m_store;
};

} // namespace Platform
