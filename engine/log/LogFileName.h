#pragma once

#include "engine/core/STLAllocator.h"

#include <string_view>

namespace Tamsel {

// A log file name cut for inserting text before its extension.
struct SLogFileNameParts {
    String directory;  // with its trailing "/", empty for a bare name
    String stem;       // the file name without its extension
    String extension;  // without the point; empty when there is none
};

SLogFileNameParts SplitLogFileName(std::string_view fileName);

} // namespace Tamsel
