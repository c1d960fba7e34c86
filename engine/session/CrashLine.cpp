#include "engine/session/CrashLine.h"

#include "engine/log/Logging.h"

#include <string>

namespace Tamsel {

void WriteCrashLine(std::string_view file, std::string_view function, std::int32_t line)
{
    ILog* log = FindDefaultLog();
    if (!log || !log->IsLevelEnabled(LOG_LEVEL_FATAL))
        return;
    std::string text = "\tCrash occured! File : ";
    text.append(file).append(", function : ").append(function).append(", line : ").append(std::to_string(line));
    log->Log(LOG_LEVEL_FATAL, file, line, function, text);
}

} // namespace Tamsel
