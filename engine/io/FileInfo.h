#pragma once

#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"

#include <cstdint>

namespace Tamsel {

// What a file system knows about one file.
class FileInfo : public Object {
public:
    String baseName;  // the file name without its extension
    String extension; // without the dot
    String directory; // with a trailing "/", or empty
    std::uint32_t size = 0;
    std::uint32_t altSize = 0; // the size again for an OS file; a package entry's reserved word

    // Fills baseName and extension from a file name split at its last ".".
    void SetFileName(const String& fileName);
};

} // namespace Tamsel
