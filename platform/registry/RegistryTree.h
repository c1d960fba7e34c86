#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Platform {

// The two hives the program uses, under the names Windows gives them.
enum Hive { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE".
std::string_view HiveName(Hive hive);
std::optional<Hive> HiveFromName(std::string_view name);

// A value is text (REG_SZ, UTF-8 here) or a 32-bit number (REG_DWORD).
using RegValue = std::variant<std::string, std::uint32_t>;

// The keys and values of the registry in memory. Key paths are written as Windows writes them,
// with backslashes ("Software\Orvane\Quillfern"); like Windows, key paths and value names are
// compared without regard to (ASCII) case and keep the case they were first written with.
// A leading or trailing backslash is ignored; an empty segment or a control character makes the
// path invalid. The empty path is the hive itself, which always exists.
class RegistryTree {
public:
    struct Value {
        std::string name;
        RegValue value;
        bool operator==(const Value&) const = default;
    };
    struct Key {
        Hive hive = HKEY_CURRENT_USER;
        std::string path;
        std::map<std::string, Value> values; // by folded name
        bool operator==(const Key&) const = default;
    };

    bool KeyExists(Hive hive, std::string_view path) const;
    // Creates the key and every missing key above it; true when the key exists afterwards.
    bool CreateKey(Hive hive, std::string_view path);
    // Null when the key or the value does not exist (or the path is invalid).
    const RegValue* FindValue(Hive hive, std::string_view path, std::string_view name) const;
    // Creates the key when it is missing; false only for an invalid path or name.
    bool SetValue(Hive hive, std::string_view path, std::string_view name, RegValue value);

    // Every key, ordered by its folded full name.
    const std::map<std::string, Key>& Keys() const { return m_keys; }

    bool operator==(const RegistryTree&) const = default;

private:
    Key* _CreateKey(Hive hive, std::string_view path);

    std::map<std::string, Key> m_keys;
};

} // namespace Platform
