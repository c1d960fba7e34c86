#pragma once

#include "platform/registry/RegistryTree.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// Where the registry's keys and values live. The operations are the same for every backend; a
// backend only says how the tree is read and how a change is made lasting. Safe to use from
// several threads.
class RegistryStore {
public:
    virtual ~RegistryStore() = default;

    bool KeyExists(Hive hive, std::string_view path);
    bool CreateKey(Hive hive, std::string_view path);
    std::optional<RegValue> GetValue(Hive hive, std::string_view path, std::string_view name);
    // Creates the key when it is missing. False when the path or name is invalid or the change
    // could not be stored (nothing is changed then).
    bool SetValue(Hive hive, std::string_view path, std::string_view name, RegValue value);
    // What the store found damaged and did about it, for the program to tell its user; each report
    // is given once, none when nothing was found.
    virtual std::optional<std::string> TakeDamageReport() { return std::nullopt; }
    // Called, on the thread that finds it, whenever a report comes for TakeDamageReport; empty:
    // none. Once this returns, the previous notice is not running and is not called again.
    virtual void SetDamageNotice(std::function<void()>) {}

protected:
    // Calls `read` with the current tree; false when the tree could not be read.
    virtual bool Read(const std::function<void(const RegistryTree&)>& read) = 0;
    // Calls `change` with the current tree and keeps the result when `change` returns true.
    // False when `change` refused or the changed tree could not be stored.
    virtual bool Modify(const std::function<bool(RegistryTree&)>& change) = 0;
};

// The registry of the process: the file registry (FileRegistryStore::DefaultFile) unless another
// store was installed.
RegistryStore& GetRegistry();
// Installs a store for the whole process (nullptr restores the file registry). The caller keeps
// ownership and must restore the previous store before destroying it.
void SetRegistry(RegistryStore* store);

// Installs a store for the lifetime of the guard and restores the previous one afterwards.
class ScopedRegistry {
public:
    explicit ScopedRegistry(RegistryStore& store);
    ~ScopedRegistry();
    ScopedRegistry(const ScopedRegistry&) = delete;
    ScopedRegistry& operator=(const ScopedRegistry&) = delete;

private:
    RegistryStore* m_previous;
};

} // namespace Platform
