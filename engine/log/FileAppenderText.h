#pragma once

#include "engine/log/FileAppender.h"

namespace Tamsel {

// A plain text log file, started with the encoding's byte-order mark and ended with a file-end line.
class FileAppenderText : public FileAppender {
public:
    // With append the file is continued (a byte-order mark only when it is empty); without, it is
    // truncated. An empty name becomes "default@@@.log".
    FileAppenderText(std::string_view fileName, bool append, std::int32_t encoding, std::int32_t flushCount);
    ~FileAppenderText() override;

protected:
    void _WriteFileStart() override;
    void _WriteFileEnd() override;
};

} // namespace Tamsel
