#pragma once

#include "engine/core/Object.h"
#include "engine/core/ThreadMutex.h"
#include "engine/log/ILog.h"

#include <atomic>

namespace Tamsel {

// The log implementation: a name, a threshold and appenders, every operation under the log's
// recursive mutex. With an asynchronous LogManager, Log() only queues the record; the manager's
// log thread formats and writes it.
class SkeletonLog : public ILog, public Object {
public:
    SkeletonLog(std::string_view name, std::int32_t level);
    // Flushes the appenders and deletes them unless they are borrowed.
    ~SkeletonLog() override;

    String GetName() const override;
    void LogFormat(std::int32_t level, const char* file, std::int32_t line, const char* function, const char* format,
                   ...) override __attribute__((format(printf, 6, 7)));
    void Log(std::int32_t level, std::string_view file, std::int32_t line, std::string_view function,
             std::string_view message) override;
    void SetLevel(std::int32_t level) override;
    bool IsLevelEnabled(std::int32_t level) const override;
    void AddAppender(IAppender* appender) override;
    void ShareAppenders(ILog* other) override;
    void Flush() override;
    bool IsAppenderShared() const override;
    void SetAppenderShared(bool shared) override;
    void WriteRecord(const SLogData& record) override;

private:
    Vector<IAppender*> m_appenders;
    const String m_name;
    // Read by every logging thread before it takes the mutex, so it is atomic rather than locked.
    std::atomic<std::int32_t> m_level;
    bool m_appendersShared = false;
    mutable ThreadMutex m_mutex;
};

} // namespace Tamsel
