#include "platform/registry/MemoryRegistryStore.h"

namespace Platform {

RegistryTree MemoryRegistryStore::Snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_tree;
}

bool MemoryRegistryStore::Read(const std::function<void(const RegistryTree&)>& read)
{
    std::lock_guard lock(m_mutex);
    read(m_tree);
    return true;
}

bool MemoryRegistryStore::Modify(const std::function<bool(RegistryTree&)>& change)
{
    std::lock_guard lock(m_mutex);
    RegistryTree changed = m_tree;
    if (!change(changed))
        return false;
    m_tree = std::move(changed);
    return true;
}

} // namespace Platform
