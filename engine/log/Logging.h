#pragma once

// How the engine and the program log.
//
//   TLOG(log, Tamsel::LOG_LEVEL_INFO, "Loaded " << count << " scenes from " << path);
//   TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Game closed, restarting");
//   TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Cannot open " << file);
//
// The message is always a streamed expression (operator<< into a std::ostream); a plain string is
// the shortest such expression. It is only evaluated when the log exists and passes the level.
// Each line carries the source file, the line and the qualified name of the calling function
// ("Tamsel::Packet::writeInto"), which TAMSEL_FUNCTION gives on its own.
//
// Tests capture lines with MemoryLogListener (engine/log/MemoryLogListener.h).

#include "engine/log/ILog.h"
#include "engine/log/LogLevel.h"
#include "engine/log/LogManager.h"

#include <sstream>
#include <string_view>

namespace Tamsel {

// "Class::Method" (with namespaces) out of a compiler's pretty function signature: the return
// type, the parameter list, qualifiers and template notes are dropped.
std::string_view QualifiedFunctionName(std::string_view prettyFunction);

// The named log, or null when there is no log manager or no such log.
ILog* FindLog(std::string_view name);
// The default log, or null when there is no log manager.
ILog* FindDefaultLog();
// Writes a ready message to the default log when it exists and passes the level, for code that
// names its function itself rather than through TAMSEL_FUNCTION.
void LogToDefault(std::int32_t level, std::string_view file, std::int32_t line, std::string_view function,
                  std::string_view message);

} // namespace Tamsel

#define TAMSEL_FUNCTION (::Tamsel::QualifiedFunctionName(__PRETTY_FUNCTION__))

#define TLOG(log, level, msg)                                                                      \
    do {                                                                                           \
        ::Tamsel::ILog* tlogTarget_ = (log);                                                       \
        const ::std::int32_t tlogLevel_ = (level);                                                 \
        if (tlogTarget_ && tlogTarget_->IsLevelEnabled(tlogLevel_)) {                              \
            ::std::ostringstream tlogText_;                                                        \
            tlogText_ << msg;                                                                      \
            tlogTarget_->Log(tlogLevel_, __FILE__, __LINE__, TAMSEL_FUNCTION, tlogText_.view());   \
        }                                                                                          \
    } while (false)

#define TLOG_NAMED(name, level, msg) TLOG(::Tamsel::FindLog(name), level, msg)

#define TLOG_DEFAULT(level, msg) TLOG(::Tamsel::FindDefaultLog(), level, msg)
