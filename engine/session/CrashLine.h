#pragma once

#include "engine/log/Logging.h"

#include <cstdint>
#include <string_view>

namespace Tamsel {

// The line that a session-layer method writes when it caught an exception it cannot handle, before
// it returns its failure value: Fatal, in the default log, "\tCrash occured! File : <file>,
// function : <qualified name>, line : <line>".
void WriteCrashLine(std::string_view file, std::string_view function, std::int32_t line);

} // namespace Tamsel

// For the catch-all handler of a method: names the method and the place of the handler.
#define TAMSEL_CRASH_LINE() ::Tamsel::WriteCrashLine(__FILE__, TAMSEL_FUNCTION, __LINE__)
