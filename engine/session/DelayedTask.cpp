#include "engine/session/DelayedTask.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

namespace Tamsel {

DelayedTask::DelayedTask(std::int32_t delayMs, const String& key) : m_delay(delayMs), m_key(key)
{
    if (m_key.empty()) {
        std::ostringstream address;
        address << static_cast<const void*>(this);
        m_key = address.str().c_str();
    }
}

bool DelayedTask::Advance(std::int32_t elapsedMs)
{
    if (IsCancelled())
        return false;
    // Saturates rather than wrapping: a delay of weeks must not turn negative on the way.
    const std::int64_t sum = static_cast<std::int64_t>(m_elapsed) + elapsedMs;
    m_elapsed = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
    return m_elapsed >= m_delay;
}

} // namespace Tamsel
