#pragma once

#include "engine/log/ILog.h"

#include <mutex>

// The log system's listener as the main window registers it. Logging threads call the listener
// while the window may be destroyed on the main thread; the window is reached only under a lock
// that detaching takes too, so once Set(nullptr) has returned no line is being passed to it and
// none will be. The outlet itself lives until the process ends: a thread that picked it up from
// the log manager just before the window detached still finds it, and it passes the line on to
// nobody.
class LogListenerOutlet final : public Tamsel::ILogListener {
public:
    static LogListenerOutlet& Instance();

    // Lines go to the target from now on (none: nowhere). Waits for a line being passed to the
    // previous target. Must not be called from within OnLog.
    void Set(Tamsel::ILogListener* target);

    void OnLog(const Tamsel::String& logName, std::int32_t level, const Tamsel::String& file, std::int32_t line,
               const Tamsel::String& function, const Tamsel::String& message) override;

private:
    LogListenerOutlet() = default;

    // Recursive: a target that logs while it handles a line comes back here on the same thread.
    std::recursive_mutex m_mutex;
    Tamsel::ILogListener* m_target = nullptr;
};
