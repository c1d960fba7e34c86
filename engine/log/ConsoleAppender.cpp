#include "engine/log/ConsoleAppender.h"

#include "engine/log/LogLevel.h"

#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace Tamsel {

namespace {

// Standard output and the colour it was last set to are shared by every console appender of the
// process, so one lock guards both.
std::mutex g_consoleMutex;
std::int32_t g_lastLevel = LOG_LEVEL_UNKNOWN;

const char* ColourOf(std::int32_t level)
{
    switch (level) {
    case LOG_LEVEL_INFO: return "\x1b[1;32m";
    case LOG_LEVEL_WARNING: return "\x1b[1;36m";
    case LOG_LEVEL_ERROR: return "\x1b[1;33m";
    case LOG_LEVEL_FATAL: return "\x1b[1;31m";
    default: return "\x1b[0;37m";
    }
}

// Asked on every write: standard output can be redirected while the program runs.
bool StandardOutputIsTerminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

} // namespace

ConsoleAppender::ConsoleAppender() = default;

ConsoleAppender::~ConsoleAppender()
{
    std::lock_guard lock(g_consoleMutex);
    if (StandardOutputIsTerminal()) {
        std::fputs(ColourOf(LOG_LEVEL_UNKNOWN), stdout);
        std::fflush(stdout);
    }
    g_lastLevel = LOG_LEVEL_UNKNOWN;
}

void ConsoleAppender::Write(std::int32_t level, const String& text)
{
    std::lock_guard lock(g_consoleMutex);
    if (level != g_lastLevel) {
        g_lastLevel = level;
        if (StandardOutputIsTerminal())
            std::fputs(ColourOf(level), stdout);
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
}

} // namespace Tamsel
