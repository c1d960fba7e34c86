#include "engine/log/RollingFileAppender.h"

#include "engine/log/LocalTime.h"
#include "engine/log/LogFileName.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace Tamsel {

namespace {

constexpr std::uint32_t kTimeFlags = ROLLING_DAY | ROLLING_HOUR | ROLLING_MINUTE;

int DecimalDigits(std::int32_t value)
{
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

} // namespace

std::uint32_t ParseRollingType(std::string_view name)
{
    if (name == "Size")
        return ROLLING_SIZE;
    if (name == "Day")
        return ROLLING_SIZE | ROLLING_DAY;
    if (name == "Hour")
        return ROLLING_SIZE | ROLLING_HOUR;
    if (name == "Minute")
        return ROLLING_SIZE | ROLLING_MINUTE;
    return ROLLING_NONE;
}

// The index arithmetic is modulo the maximum, so it is kept at 1 or more.
RollingFileAppender::RollingFileAppender(std::string_view baseName, bool skipExisting, std::uint32_t flags,
                                         std::uint32_t rollingSize, std::int32_t maxIndex)
    : m_baseName(baseName), m_skipExisting(skipExisting), m_flags(flags), m_rollingSize(rollingSize),
      m_maxIndex(std::max(maxIndex, 1))
{
    if (_HasTimeFlag())
        m_currentTimeUnit = _CurrentTimeUnit();
}

bool RollingFileAppender::_HasTimeFlag() const
{
    return (m_flags & kTimeFlags) != 0;
}

std::int32_t RollingFileAppender::_CurrentTimeUnit() const
{
    const SLocalTime now = LocalTimeNow();
    if (m_flags & ROLLING_DAY)
        return now.day;
    if (m_flags & ROLLING_HOUR)
        return now.hour;
    return now.minute;
}

// The directory, the base name without extension, the suffix for the index and the extension.
String RollingFileAppender::_Candidate(std::string_view suffixFormat, std::int32_t index) const
{
    const SLogFileNameParts parts = SplitLogFileName(m_baseName);
    char suffix[128];
    std::snprintf(suffix, sizeof(suffix), std::string(suffixFormat).c_str(), index);
    String name = parts.directory;
    name += parts.stem;
    name += suffix;
    name += parts.extension;
    return name;
}

String RollingFileAppender::NextFileName(bool first)
{
    if (m_flags == ROLLING_NONE)
        return m_baseName;

    const int width = DecimalDigits(m_maxIndex - 1);
    const SLocalTime now = LocalTimeNow();
    char suffixFormat[96];
    if (m_flags == ROLLING_SIZE)
        std::snprintf(suffixFormat, sizeof(suffixFormat), "_%%0%dd.", width);
    else if (m_flags & ROLLING_DAY)
        std::snprintf(suffixFormat, sizeof(suffixFormat), "_%d-%02d-%02d_%%0%dd.", now.year, now.month, now.day,
                      width);
    else if (m_flags & ROLLING_HOUR)
        std::snprintf(suffixFormat, sizeof(suffixFormat), "_%d-%02d-%02d_%2d_%%0%dd.", now.year, now.month, now.day,
                      now.hour, width);
    else
        std::snprintf(suffixFormat, sizeof(suffixFormat), "_%d-%02d-%02d_%2d.%2d_%%0%dd.", now.year, now.month,
                      now.day, now.hour, now.minute, width);

    if (first)
        m_nextIndex = 0;
    if (m_skipExisting && first) {
        for (std::int32_t index = 0; index < m_maxIndex; ++index) {
            String candidate = _Candidate(suffixFormat, index);
            std::error_code ignored;
            if (!std::filesystem::exists(std::string_view(candidate), ignored)) {
                m_nextIndex = (index + 1) % m_maxIndex;
                return candidate;
            }
        }
        m_nextIndex = 1 % m_maxIndex;
        return _Candidate(suffixFormat, 0);
    }
    String candidate = _Candidate(suffixFormat, m_nextIndex);
    m_nextIndex = (m_nextIndex + 1) % m_maxIndex;
    return candidate;
}

std::optional<String> RollingFileAppender::_RollFor(std::size_t length)
{
    bool roll = false;
    bool timeRoll = false;
    if ((m_flags & ROLLING_SIZE) && static_cast<std::uint64_t>(m_currentSize) + length > m_rollingSize) {
        roll = true;
    } else if (_HasTimeFlag()) {
        const std::int32_t unit = _CurrentTimeUnit();
        if (unit != m_currentTimeUnit) {
            m_currentTimeUnit = unit;
            roll = timeRoll = true;
        }
    }
    if (!roll) {
        _SetCurrentSize(static_cast<std::uint64_t>(m_currentSize) + length);
        return std::nullopt;
    }
    _SetCurrentSize(length);
    return NextFileName(timeRoll);
}

void RollingFileAppender::_SetCurrentSize(std::uint64_t size)
{
    m_currentSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace Tamsel
