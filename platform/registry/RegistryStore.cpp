#include "platform/registry/RegistryStore.h"

#include "platform/registry/FileRegistryStore.h"

#include <atomic>

namespace Platform {
namespace {

std::atomic<RegistryStore*> g_installedRegistryStore{nullptr};

RegistryStore& FileRegistry()
{
    static FileRegistryStore store(FileRegistryStore::DefaultFile());
    return store;
}

} // namespace

bool RegistryStore::KeyExists(Hive hive, std::string_view path)
{
    bool exists = false;
    Read([&](const RegistryTree& tree) { exists = tree.KeyExists(hive, path); });
    return exists;
}

bool RegistryStore::CreateKey(Hive hive, std::string_view path)
{
    return Modify([&](RegistryTree& tree) { return tree.CreateKey(hive, path); });
}

std::optional<RegValue> RegistryStore::GetValue(Hive hive, std::string_view path,
                                                std::string_view name)
{
    std::optional<RegValue> found;
    Read([&](const RegistryTree& tree) {
        if (const RegValue* value = tree.FindValue(hive, path, name))
            found = *value;
    });
    return found;
}

bool RegistryStore::SetValue(Hive hive, std::string_view path, std::string_view name,
                             RegValue value)
{
    return Modify([&](RegistryTree& tree) { return tree.SetValue(hive, path, name, value); });
}

RegistryStore& GetRegistry()
{
    RegistryStore* installed = g_installedRegistryStore.load(std::memory_order_acquire);
    return installed ? *installed : FileRegistry();
}

void SetRegistry(RegistryStore* store)
{
    g_installedRegistryStore.store(store, std::memory_order_release);
}

ScopedRegistry::ScopedRegistry(RegistryStore& store)
    : m_previous(g_installedRegistryStore.exchange(&store, std::memory_order_acq_rel))
{
}

ScopedRegistry::~ScopedRegistry()
{
    SetRegistry(m_previous);
}

} // namespace Platform
