#include "engine/session/DelayTaskUpdatable.h"

#include "engine/log/Logging.h"

namespace Tamsel {

DelayTaskUpdatable::~DelayTaskUpdatable()
{
    CancelAllDelayTask();
}

bool DelayTaskUpdatable::OnUpdate(std::int32_t elapsedMs)
{
    ScopedLock lock(m_tasks.GetMutex());
    // Cleared on every way out, so that a task that throws does not lock the map for good.
    struct SUpdating {
        bool& flag;
        explicit SUpdating(bool& f) : flag(f) { flag = true; }
        ~SUpdating() { flag = false; }
    } updating(m_updating);

    TaskMap::MapType& tasks = m_tasks.GetMap();
    for (auto entry = tasks.begin(); entry != tasks.end();) {
        DelayedTask* task = entry->second;
        if (!task->Advance(elapsedMs)) {
            ++entry;
        } else if (task->Execute()) {
            task->Reset();
            ++entry;
        } else {
            delete task;
            entry = tasks.erase(entry);
        }
    }
    return true;
}

bool DelayTaskUpdatable::AddDelayTask(DelayedTask* task)
{
    if (!task)
        return false;
    ScopedLock lock(m_tasks.GetMutex());
    const String key = task->GetKey();
    if (m_updating) {
        TLOG_DEFAULT(LOG_LEVEL_ERROR, "Failed to add: " << key);
        return false;
    }
    auto [entry, added] = m_tasks.GetMap().emplace(key, task);
    if (!added) {
        TLOG_DEFAULT(LOG_LEVEL_ERROR, "Key already exist! Failed to add: " << key);
        return false;
    }
    return true;
}

bool DelayTaskUpdatable::CancelDelayTask(DelayedTask* task)
{
    return task && CancelDelayTask(task->GetKey());
}

bool DelayTaskUpdatable::CancelDelayTask(const String& key)
{
    ScopedLock lock(m_tasks.GetMutex());
    if (m_updating) {
        TLOG_DEFAULT(LOG_LEVEL_ERROR, "Failed to cancel: " << key);
        return false;
    }
    TaskMap::MapType& tasks = m_tasks.GetMap();
    const auto entry = tasks.find(key);
    if (entry == tasks.end()) {
        TLOG_DEFAULT(LOG_LEVEL_ERROR, "Task NOT exist! Failed to cancel: " << key);
        return false;
    }
    delete entry->second;
    tasks.erase(entry);
    return true;
}

bool DelayTaskUpdatable::CancelAllDelayTask()
{
    ScopedLock lock(m_tasks.GetMutex());
    if (m_updating) {
        TLOG_DEFAULT(LOG_LEVEL_ERROR, "Failed to cancel all tasks");
        return false;
    }
    for (auto& [key, task] : m_tasks.GetMap())
        delete task;
    m_tasks.GetMap().clear();
    return true;
}

DelayedTask* DelayTaskUpdatable::GetDelayTask(const String& key)
{
    ScopedLock lock(m_tasks.GetMutex());
    const auto entry = m_tasks.GetMap().find(key);
    return entry == m_tasks.GetMap().end() ? nullptr : entry->second;
}

} // namespace Tamsel
