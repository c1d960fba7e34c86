#pragma once

#include "engine/core/Object.h"
#include "engine/core/Singleton.h"
#include "engine/core/ThreadMutex.h"
#include "engine/log/ILog.h"
#include "engine/log/LogRecordQueue.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace Tamsel {

// Keeps the logs by name, the one listener, and (when asynchronous) the log thread that formats and
// writes every record, and flushes every log about a second after it first wrote a record that
// its appenders may still hold: an idle program's last lines reach the disk too. Logs registered here are deleted by the manager's destructor, so a pointer
// from GetLog stays valid for the manager's life. While a manager exists, engine exceptions write
// their message to the default log at Error level.
class LogManager : public Object, public Singleton<LogManager> {
public:
    // Takes ownership of the default log and registers it under its own name.
    LogManager(ILog* defaultLog, bool async);
    // Builds "Default" itself: a file appender (HTML when fileFormat is 1, else text, truncated at
    // start), a console appender and an IDE appender.
    LogManager(std::int32_t level, std::string_view fileName, std::int32_t fileFormat, std::int32_t flushCount,
               std::int32_t encoding, bool async);
    // Writes every queued record, flushes the logs and deletes them (borrowers before owners).
    ~LogManager() override;

    // The log registered under the name, or null.
    ILog* GetLog(std::string_view name);
    ILog* GetDefaultLog() const { return m_defaultLog; }

    // A log that writes through the appenders of "Default" under its own name.
    bool CreateLog(std::string_view name, std::int32_t level);
    // A log that writes through the source log's appenders; false for a null source or a taken name.
    bool CreateLog(std::string_view name, ILog* source, std::int32_t level);
    // A log with its own file (HTML when fileFormat is 1), console and IDE appenders.
    bool CreateLog(std::string_view name, std::string_view fileName, std::int32_t level, std::int32_t fileFormat,
                   std::int32_t flushCount, std::int32_t encoding);
    // Registers (and takes ownership of) a log; false, ownership staying with the caller, for null
    // or a taken name.
    bool AddLog(ILog* log);
    // Writes what is queued, then flushes every log.
    void FlushAll();

    void SetLogListener(ILogListener* listener) { m_listener.store(listener, std::memory_order_release); }
    ILogListener* GetLogListener() const { return m_listener.load(std::memory_order_acquire); }
    bool IsAsync() const { return m_async; }

    // The asynchronous machinery, used by the logs. The record's texts are copied.
    void _QueueRecord(const LogRecordView& record);
    // Blocks until every record queued so far has been written (at once when no log thread runs, or
    // when called on the log thread itself).
    void _WaitUntilWritten();

private:
    using LogMap = std::map<String, ILog*, std::less<>, STLAllocator<std::pair<const String, ILog*>>>;

    void _Register(ILog* log);
    void _StartLogThread();
    void _StopLogThread();
    void _LogThread();
    bool _WriteQueuedRecords(std::unique_lock<std::mutex>& lock);
    void _FlushLogs();
    static void _LogException(const std::string& message);

    // Logging threads append to the back queue; the log thread exchanges it for its empty front
    // queue and writes the front queue without holding the lock.
    LogRecordQueue m_front;
    LogRecordQueue m_back;
    std::mutex m_queueMutex;
    std::condition_variable m_queued;   // the back queue became non-empty, or the thread must end
    std::condition_variable m_written;  // a batch was written
    bool m_writing = false;
    bool m_running = false;
    std::thread m_thread;
    const bool m_async;

    ThreadMutex m_mapMutex;
    LogMap m_logs;
    ILog* m_defaultLog = nullptr;
    std::atomic<ILogListener*> m_listener{nullptr};
};

} // namespace Tamsel
