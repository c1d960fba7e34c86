#include "engine/log/LogManager.h"

#include "engine/core/Exception.h"
#include "engine/crash/ThreadSignalStack.h"
#include "engine/log/ConsoleAppender.h"
#include "engine/log/FileAppenderHTML.h"
#include "engine/log/FileAppenderText.h"
#include "engine/log/IDEAppender.h"
#include "engine/log/LogLevel.h"
#include "engine/log/Logging.h"
#include "engine/log/SkeletonLog.h"

#include <chrono>

namespace Tamsel {

namespace {

constexpr std::int32_t kHtmlFileFormat = 1;
// The longest a written record waits in an appender's buffer before the log thread flushes it.
constexpr std::chrono::seconds kLongestUnflushedWait{1};

// A log with its own non-rolling file (truncated at start), console and IDE appenders.
ILog* MakeStandaloneLog(std::string_view name, std::string_view fileName, std::int32_t level,
                        std::int32_t fileFormat, std::int32_t flushCount, std::int32_t encoding)
{
    auto* log = new SkeletonLog(name, level);
    if (fileFormat == kHtmlFileFormat)
        log->AddAppender(new FileAppenderHTML(fileName, false, encoding, flushCount));
    else
        log->AddAppender(new FileAppenderText(fileName, false, encoding, flushCount));
    log->AddAppender(new ConsoleAppender);
    log->AddAppender(new IDEAppender);
    return log;
}

} // namespace

LogManager::LogManager(ILog* defaultLog, bool async) : m_async(async)
{
    if (defaultLog) {
        _Register(defaultLog);
        m_defaultLog = defaultLog;
    }
    SetExceptionLogHook(&LogManager::_LogException);
    _StartLogThread();
}

LogManager::LogManager(std::int32_t level, std::string_view fileName, std::int32_t fileFormat,
                       std::int32_t flushCount, std::int32_t encoding, bool async)
    : LogManager(MakeStandaloneLog("Default", fileName, level, fileFormat, flushCount, encoding), async)
{
}

LogManager::~LogManager()
{
    SetExceptionLogHook(nullptr);
    _StopLogThread();
    ScopedLock lock(m_mapMutex);
    // Logs that borrow appenders go first, so the owners delete each appender exactly once.
    for (auto it = m_logs.begin(); it != m_logs.end();) {
        it->second->Flush();
        if (it->second->IsAppenderShared()) {
            delete it->second;
            it = m_logs.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [name, log] : m_logs)
        delete log;
    m_logs.clear();
    m_defaultLog = nullptr;
}

ILog* LogManager::GetLog(std::string_view name)
{
    ScopedLock lock(m_mapMutex);
    auto it = m_logs.find(name);
    return it == m_logs.end() ? nullptr : it->second;
}

bool LogManager::CreateLog(std::string_view name, std::int32_t level)
{
    return CreateLog(name, GetLog("Default"), level);
}

bool LogManager::CreateLog(std::string_view name, ILog* source, std::int32_t level)
{
    if (!source)
        return false;
    ScopedLock lock(m_mapMutex);
    if (m_logs.find(name) != m_logs.end())
        return false;
    auto* log = new SkeletonLog(name, level);
    source->ShareAppenders(log);
    _Register(log);
    return true;
}

bool LogManager::CreateLog(std::string_view name, std::string_view fileName, std::int32_t level,
                           std::int32_t fileFormat, std::int32_t flushCount, std::int32_t encoding)
{
    ScopedLock lock(m_mapMutex);
    if (m_logs.find(name) != m_logs.end())
        return false;
    _Register(MakeStandaloneLog(name, fileName, level, fileFormat, flushCount, encoding));
    return true;
}

bool LogManager::AddLog(ILog* log)
{
    if (!log)
        return false;
    ScopedLock lock(m_mapMutex);
    if (m_logs.find(log->GetName()) != m_logs.end())
        return false;
    _Register(log);
    return true;
}

void LogManager::FlushAll()
{
    _WaitUntilWritten();
    _FlushLogs();
}

void LogManager::_FlushLogs()
{
    ScopedLock lock(m_mapMutex);
    for (auto& [name, log] : m_logs)
        log->Flush();
}

void LogManager::_Register(ILog* log)
{
    ScopedLock lock(m_mapMutex);
    m_logs.emplace(log->GetName(), log);
}

void LogManager::_QueueRecord(const LogRecordView& record)
{
    bool wasEmpty;
    {
        std::lock_guard lock(m_queueMutex);
        if (!m_running)
            return;
        wasEmpty = m_back.Empty();
        m_back.Append(record);
    }
    // The log thread only waits while the back queue is empty.
    if (wasEmpty)
        m_queued.notify_one();
}

void LogManager::_WaitUntilWritten()
{
    if (std::this_thread::get_id() == m_thread.get_id())
        return;
    std::unique_lock lock(m_queueMutex);
    m_written.wait(lock, [this] { return !m_running || (m_back.Empty() && !m_writing); });
}

void LogManager::_StartLogThread()
{
    if (!m_async || m_running)
        return;
    m_running = true;
    m_thread = std::thread([this] {
        EnsureThreadSignalStack();
        _LogThread();
    });
}

void LogManager::_StopLogThread()
{
    if (!m_async || !m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_queueMutex);
        m_running = false;
    }
    m_queued.notify_one();
    m_thread.join();
    m_written.notify_all();
}

void LogManager::_LogThread()
{
    using Clock = std::chrono::steady_clock;
    const auto due = [this] { return !m_back.Empty() || !m_running; };
    // Whether records were written since the last flush, and when they go to the disk at the
    // latest, whether or not more come.
    bool unflushed = false;
    Clock::time_point flushBy;
    std::unique_lock lock(m_queueMutex);
    for (;;) {
        if (unflushed)
            m_queued.wait_until(lock, flushBy, due);
        else
            m_queued.wait(lock, due);
        const bool wrote = _WriteQueuedRecords(lock);
        if (!wrote && !m_running)
            return;
        if (wrote && !unflushed) {
            unflushed = true;
            flushBy = Clock::now() + kLongestUnflushedWait;
        }
        if (unflushed && Clock::now() >= flushBy) {
            unflushed = false;
            lock.unlock();
            _FlushLogs();
            lock.lock();
        }
    }
}

// Called and returns with the queue lock held; writes without it. False when nothing was queued.
bool LogManager::_WriteQueuedRecords(std::unique_lock<std::mutex>& lock)
{
    if (m_back.Empty())
        return false;
    m_front.Swap(m_back);
    m_writing = true;
    lock.unlock();
    // One record object for the whole batch: its strings keep their room from line to line.
    SLogData data;
    m_front.ForEach([&data](const LogRecordView& record) {
        AssignRecord(data, record);
        record.log->WriteRecord(data);
    });
    m_front.Clear();
    lock.lock();
    m_writing = false;
    m_written.notify_all();
    return true;
}

void LogManager::_LogException(const std::string& message)
{
    LogToDefault(LOG_LEVEL_ERROR, __FILE__, __LINE__, "Tamsel::Exception::Exception", message);
}

} // namespace Tamsel
