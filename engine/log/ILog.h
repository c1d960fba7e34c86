#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>
#include <string_view>

namespace Tamsel {

class ILog;
class IAppender;

// One log record, as the log thread formats it.
struct SLogData {
    ILog* log = nullptr;
    std::int64_t time = 0;          // seconds since 1970-01-01 UTC
    std::int32_t milliseconds = 0;  // 0 to 999
    String logName;
    std::int32_t level = 0;
    String message;
    String file;
    std::int32_t line = 0;
    String function;
};

// A named log with a level threshold and a list of appenders. Log() writes whatever it is given;
// callers test IsLevelEnabled() first (the TLOG macros of engine/log/Logging.h do).
class ILog {
public:
    virtual ~ILog() = default;

    virtual String GetName() const = 0;
    // printf-style; texts longer than 2047 characters are cut. Logs only when the level passes.
    virtual void LogFormat(std::int32_t level, const char* file, std::int32_t line, const char* function,
                           const char* format, ...) __attribute__((format(printf, 6, 7))) = 0;
    // Makes and writes one record; does not test the level.
    virtual void Log(std::int32_t level, std::string_view file, std::int32_t line, std::string_view function,
                     std::string_view message) = 0;
    virtual void SetLevel(std::int32_t level) = 0;
    virtual bool IsLevelEnabled(std::int32_t level) const = 0;
    // The log owns the appender unless its appenders are borrowed from another log.
    virtual void AddAppender(IAppender* appender) = 0;
    // Gives another log this log's current appenders; this log keeps owning them.
    virtual void ShareAppenders(ILog* other) = 0;
    virtual void Flush() = 0;
    virtual bool IsAppenderShared() const = 0;
    virtual void SetAppenderShared(bool shared) = 0;
    virtual void WriteRecord(const SLogData& record) = 0;
};

// Sees every record when it is made.
//
// OnLog runs on the thread that logs, while that log's mutex is held. An implementation must only
// copy what it needs and queue it for later (the main window posts it to its own queue): waiting
// for another thread that logs to the same log deadlocks, and slow work stalls every logging thread.
class ILogListener {
public:
    virtual ~ILogListener() = default;
    virtual void OnLog(const String& logName, std::int32_t level, const String& file, std::int32_t line,
                       const String& function, const String& message) = 0;
};

} // namespace Tamsel
