#pragma once

#include "platform/registry/RegistryStore.h"

#include <mutex>

namespace Platform {

// A registry that lives only in this process, for unit tests: nothing touches the disk.
class MemoryRegistryStore final : public RegistryStore {
public:
    MemoryRegistryStore() = default;
    explicit MemoryRegistryStore(RegistryTree initial) : m_tree(std::move(initial)) {}

    // A copy of the whole tree, for tests that compare it.
    RegistryTree Snapshot() const;

protected:
    bool Read(const std::function<void(const RegistryTree&)>& read) override;
    bool Modify(const std::function<bool(RegistryTree&)>& change) override;

private:
    mutable std::mutex m_mutex;
    RegistryTree m_tree;
};

} // namespace Platform
