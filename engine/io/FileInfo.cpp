#include "engine/io/FileInfo.h"

namespace Tamsel {

void FileInfo::SetFileName(const String& fileName)
{
    const std::size_t point = fileName.rfind('.');
    baseName = fileName.substr(0, point);
    extension = point == String::npos ? String() : fileName.substr(point + 1);
}

} // namespace Tamsel
