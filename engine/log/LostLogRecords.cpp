#include "engine/log/LostLogRecords.h"

#include "engine/log/LocalTime.h"
#include "engine/log/LogLevel.h"
#include "engine/log/LogLineParts.h"

#include <cstring>
#include <string>

namespace Tamsel {

namespace {

void AppendTime(String& text, IClock::WallTime time)
{
    const SLogTime logTime = ToLogTime(time);
    AppendTimeStamp(text, logTime.seconds, logTime.milliseconds);
}

} // namespace

void LostLogRecords::Written(IClock::WallTime time)
{
    if (m_buffered.records++ == 0)
        m_buffered.first = time;
    m_buffered.last = time;
}

void LostLogRecords::Flushed()
{
    if (m_noticeBuffered)
        m_lost = {};
    m_noticeBuffered = false;
    m_buffered = {};
}

void LostLogRecords::CutOff(int err)
{
    if (m_buffered.records != 0) {
        if (m_lost.records == 0)
            m_lost.first = m_buffered.first;
        m_lost.records += m_buffered.records;
        m_lost.last = m_buffered.last;
        m_reason = err;
    }
    m_noticeBuffered = false;
    m_buffered = {};
}

std::optional<String> LostLogRecords::TakeNotice(const ILogFormat& format)
{
    if (m_lost.records == 0 || m_noticeBuffered)
        return std::nullopt;
    m_noticeBuffered = true;
    String message = std::to_string(m_lost.records).c_str();
    if (m_lost.records == 1) {
        message += " record written at ";
        AppendTime(message, m_lost.first);
        message += " was lost";
    } else {
        message += " records written from ";
        AppendTime(message, m_lost.first);
        message += " to ";
        AppendTime(message, m_lost.last);
        message += " were lost";
    }
    message += ": the log file could not be written (";
    message += std::strerror(m_reason);
    message += ')';
    const SLogTime now = ToLogTime(WallNow());
    return format.Format(now.seconds, now.milliseconds, "Log", LOG_LEVEL_ERROR, __FILE__, __LINE__,
                         "LogFile", message);
}

} // namespace Tamsel
