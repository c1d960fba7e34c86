#pragma once

#include "engine/core/STLAllocator.h"

#include <string_view>

namespace Tamsel {

class IConfig;

// The engine's application base.
class BaseApp {
public:
    // Builds the log system from the [Log] section of the configuration: the log "Default" with
    // a rolling text or HTML file (UTF-8, flushed every 8 writes), optional console and IDE
    // appenders, and an asynchronous LogManager with its log thread. Keys and defaults:
    //   LogLevel "Debug", LogFileFormat "Text" ("HTML" exactly for HTML), SkipExist false,
    //   RollingSize 1024 (KiB), RollingType "Day", MaxRollingIndex 20, LogFile <appName>.log,
    //   InstanceExtension false (true adds "_I" and the process id before the extension),
    //   ConsoleAppender false, IDEAppender false.
    // False, with a line on standard error, when the manager cannot be created.
    static bool InitializeLogSystem(IConfig& config, std::string_view appName);
};

} // namespace Tamsel
