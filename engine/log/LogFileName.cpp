#include "engine/log/LogFileName.h"

#include <filesystem>

namespace Tamsel {

SLogFileNameParts SplitLogFileName(std::string_view fileName)
{
    const std::filesystem::path path{fileName};
    SLogFileNameParts parts;
    const std::string directory = path.parent_path().string();
    if (!directory.empty()) {
        parts.directory = directory;
        parts.directory += '/';
    }
    const std::string file = path.filename().string();
    const std::size_t point = file.rfind('.');
    parts.stem = file.substr(0, point);
    if (point != std::string::npos)
        parts.extension = file.substr(point + 1);
    return parts;
}

} // namespace Tamsel
