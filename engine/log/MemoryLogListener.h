#pragma once

#include "engine/log/ILog.h"
#include "engine/log/LogLevel.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

class LogManager;

// One record as a listener saw it.
struct SCapturedLogLine {
    std::string logName;
    std::int32_t level = 0;
    std::string file;
    std::int32_t line = 0;
    std::string function;
    std::string message;
};

// A listener that keeps every record in memory, for tests that assert what was logged. Safe to
// read from any thread while others log.
class MemoryLogListener : public ILogListener {
public:
    void OnLog(const String& logName, std::int32_t level, const String& file, std::int32_t line,
               const String& function, const String& message) override;

    std::vector<SCapturedLogLine> Lines() const;
    // True when a record of the log (any log for an empty name) has a message containing the text.
    bool Contains(std::string_view text, std::string_view logName = {}) const;
    std::size_t Count() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<SCapturedLogLine> m_lines;
};

// For tests: while it lives, every record of every log is captured. When no log manager exists it
// makes a synchronous one with the logs "Default", "Logic" and "Network" at Debug and no appenders,
// and deletes it again at the end; an existing manager gets the listener for the guard's life.
class ScopedLogCapture : public MemoryLogListener {
public:
    ScopedLogCapture();
    ~ScopedLogCapture() override;
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

private:
    std::unique_ptr<LogManager> m_ownManager;
    LogManager* m_manager = nullptr;
    ILogListener* m_previousListener = nullptr;
};

} // namespace Tamsel
