#include "engine/log/SkeletonLog.h"

#include "engine/core/Clock.h"
#include "engine/log/IAppender.h"
#include "engine/log/LocalTime.h"
#include "engine/log/LogManager.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace Tamsel {

namespace {

constexpr std::size_t kFormatBufferSize = 2048;

void StampNow(LogRecordView& record)
{
    const SLogTime now = ToLogTime(WallNow());
    record.time = now.seconds;
    record.milliseconds = now.milliseconds;
}

} // namespace

SkeletonLog::SkeletonLog(std::string_view name, std::int32_t level) : m_name(name), m_level(level)
{
}

SkeletonLog::~SkeletonLog()
{
    // Records of this log still waiting for the log thread point at it.
    if (LogManager* manager = LogManager::getSingletonPtr())
        manager->_WaitUntilWritten();
    ScopedLock lock(m_mutex);
    for (IAppender* appender : m_appenders)
        appender->Flush();
    if (!m_appendersShared)
        for (IAppender* appender : m_appenders)
            delete appender;
}

String SkeletonLog::GetName() const
{
    return m_name;
}

void SkeletonLog::LogFormat(std::int32_t level, const char* file, std::int32_t line, const char* function,
                            const char* format, ...)
{
    ScopedLock lock(m_mutex);
    if (!IsLevelEnabled(level) || !format)
        return;
    char buffer[kFormatBufferSize] = {};
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    Log(level, file ? file : "", line, function ? function : "", buffer);
}

void SkeletonLog::Log(std::int32_t level, std::string_view file, std::int32_t line, std::string_view function,
                      std::string_view message)
{
    ScopedLock lock(m_mutex);
    LogRecordView record;
    record.log = this;
    StampNow(record);
    record.logName = m_name;
    record.level = level;
    record.file = file;
    record.line = line;
    record.function = function;
    record.message = message;

    LogManager* manager = LogManager::getSingletonPtr();
    if (manager) {
        if (ILogListener* listener = manager->GetLogListener())
            listener->OnLog(m_name, level, String(file), line, String(function), String(message));
        // The queue copies the texts at once: the caller's own strings are free again on return.
        if (manager->IsAsync()) {
            manager->_QueueRecord(record);
            return;
        }
    }
    SLogData data;
    AssignRecord(data, record);
    WriteRecord(data);
}

void SkeletonLog::SetLevel(std::int32_t level)
{
    m_level.store(level, std::memory_order_relaxed);
}

bool SkeletonLog::IsLevelEnabled(std::int32_t level) const
{
    return level >= m_level.load(std::memory_order_relaxed);
}

void SkeletonLog::AddAppender(IAppender* appender)
{
    if (!appender)
        return;
    ScopedLock lock(m_mutex);
    m_appenders.push_back(appender);
}

void SkeletonLog::ShareAppenders(ILog* other)
{
    if (!other || other == this)
        return;
    const auto share = [this, other] {
        other->SetAppenderShared(true);
        for (IAppender* appender : m_appenders)
            other->AddAppender(appender);
    };
    // Both logs at once: sharing the other way round at the same time must not take the two locks
    // in the opposite order.
    if (auto* otherLog = dynamic_cast<SkeletonLog*>(other)) {
        std::scoped_lock both(m_mutex, otherLog->m_mutex);
        share();
    } else {
        ScopedLock lock(m_mutex);
        share();
    }
}

void SkeletonLog::Flush()
{
    ScopedLock lock(m_mutex);
    for (IAppender* appender : m_appenders)
        appender->Flush();
}

bool SkeletonLog::IsAppenderShared() const
{
    ScopedLock lock(m_mutex);
    return m_appendersShared;
}

void SkeletonLog::SetAppenderShared(bool shared)
{
    ScopedLock lock(m_mutex);
    m_appendersShared = shared;
}

void SkeletonLog::WriteRecord(const SLogData& record)
{
    for (IAppender* appender : m_appenders) {
        const ILogFormat* format = appender->GetFormat();
        if (!format)
            continue;
        appender->Write(record.level, format->Format(record.time, record.milliseconds, record.logName, record.level,
                                                     record.file, record.line, record.function, record.message));
    }
}

} // namespace Tamsel
