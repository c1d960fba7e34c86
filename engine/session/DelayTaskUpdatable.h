#pragma once

#include "engine/core/LockedContainers.h"
#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"
#include "engine/session/DelayedTask.h"
#include "engine/session/IUpdatable.h"

namespace Tamsel {

// An updatable that also runs keyed delayed tasks on its updating thread. It owns every task it
// accepted and deletes it when the task ends, is cancelled or the updatable dies.
//
// Any thread may add, cancel or look up tasks; the map's mutex is held for the whole of every
// operation, OnUpdate included, so a call from inside a task's Execute re-enters it and is
// refused: the map never changes under the walk.
class DelayTaskUpdatable : public IUpdatable, public virtual Object {
public:
    DelayTaskUpdatable() = default;
    ~DelayTaskUpdatable() override;
    DelayTaskUpdatable(const DelayTaskUpdatable&) = delete;
    DelayTaskUpdatable& operator=(const DelayTaskUpdatable&) = delete;

    // Runs the due tasks in key order, each at most once per update.
    bool OnUpdate(std::int32_t elapsedMs) override;

    // False, with the task left to the caller, while updating or when its key is taken.
    bool AddDelayTask(DelayedTask* task);
    // Deletes the task stored under the given task's key (not necessarily the object passed).
    bool CancelDelayTask(DelayedTask* task);
    bool CancelDelayTask(const String& key);
    bool CancelAllDelayTask();
    // Still owned by the updatable.
    DelayedTask* GetDelayTask(const String& key);

private:
    using TaskMap = LockedMap<String, DelayedTask*>;

    TaskMap m_tasks;
    bool m_updating = false;
};

} // namespace Tamsel
