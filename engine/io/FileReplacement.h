#pragma once

#include "engine/core/STLAllocator.h"
#include "engine/io/DataStreamOS.h"

namespace Tamsel {

// Writes a file's new content under a temporary name beside it and puts it in place of the old
// file only once all of it is written and on disk, so that a failure at any point leaves the old
// file as it was.
class FileReplacement {
public:
    explicit FileReplacement(const String& target);
    // Removes the temporary file unless Commit succeeded.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary file; false when it cannot be created.
    bool Open();
    // Where the new content goes.
    DataOutStreamOS& Stream() { return m_stream; }
    // Closes the temporary file (every write checked), flushes it to disk and renames it over the
    // target. False when any step failed; the target is then untouched.
    bool Commit();

private:
    const String m_target;
    String m_temporary;
    DataOutStreamOS m_stream;
    bool m_committed = false;
};

} // namespace Tamsel
