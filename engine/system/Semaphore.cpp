#include "engine/system/Semaphore.h"

#include "engine/core/Clock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <new>

namespace Tamsel {

String SystemObjectName(const String& name)
{
    if (name.empty() || name.size() > 200 || name.find('/') != String::npos || name == "." || name == "..")
        return String();
    return "/" + name;
}

Semaphore::~Semaphore()
{
    Close();
}

bool Semaphore::Create(const String& name, std::int32_t initialCount, std::int32_t maximumCount, bool& alreadyExisted)
{
    if (m_handle)
        return true;
    alreadyExisted = false;
    if (initialCount < 0 || maximumCount <= 0 || initialCount > maximumCount)
        return false;
    m_name = name;
    m_maximum = maximumCount;
    if (name.empty()) {
        auto* handle = new (std::nothrow) sem_t;
        if (!handle || ::sem_init(handle, 0, static_cast<unsigned>(initialCount)) != 0) {
            delete handle;
            return false;
        }
        m_handle = handle;
        m_named = false;
        return true;
    }
    String systemName = SystemObjectName(name);
    if (systemName.empty())
        return false;
    sem_t* handle = ::sem_open(systemName.c_str(), O_CREAT | O_EXCL, 0600, static_cast<unsigned>(initialCount));
    if (handle == SEM_FAILED && errno == EEXIST) {
        handle = ::sem_open(systemName.c_str(), 0);
        alreadyExisted = handle != SEM_FAILED;
    }
    if (handle == SEM_FAILED)
        return false;
    m_handle = handle;
    m_named = true;
    return true;
}

std::int32_t Semaphore::Wait()
{
    if (!m_handle)
        return -1;
    int result;
    do {
        result = ::sem_wait(m_handle);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : -1;
}

bool Semaphore::TryWait(std::int32_t milliseconds)
{
    if (!m_handle)
        return false;
    auto span = GetClock().ToRealDuration(std::chrono::milliseconds(std::max(milliseconds, 0)));
    timespec deadline{};
    ::clock_gettime(CLOCK_MONOTONIC, &deadline);
    auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(span).count() + deadline.tv_nsec;
    deadline.tv_sec += static_cast<time_t>(nanos / 1000000000);
    deadline.tv_nsec = static_cast<long>(nanos % 1000000000);
    int result;
    do {
        result = ::sem_clockwait(m_handle, CLOCK_MONOTONIC, &deadline);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool Semaphore::Release()
{
    if (!m_handle)
        return false;
    int value = 0;
    if (::sem_getvalue(m_handle, &value) == 0 && value >= m_maximum)
        return false;
    return ::sem_post(m_handle) == 0;
}

bool Semaphore::Close()
{
    if (!m_handle)
        return false;
    if (m_named) {
        ::sem_close(m_handle);
    } else {
        ::sem_destroy(m_handle);
        delete m_handle;
    }
    m_handle = nullptr;
    return true;
}

bool Semaphore::Remove(const String& name)
{
    String systemName = SystemObjectName(name);
    return !systemName.empty() && ::sem_unlink(systemName.c_str()) == 0;
}

} // namespace Tamsel
