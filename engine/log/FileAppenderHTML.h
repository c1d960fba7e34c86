#pragma once

#include "engine/log/FileAppender.h"

namespace Tamsel {

// An HTML log file: a header that links a style sheet and a script, one <div> per record
// (LogFormatHTML), and a file-end paragraph with the closing tags when the appender ends.
class FileAppenderHTML : public FileAppender {
public:
    // With append an existing file is continued over its closing tags; without, it is truncated.
    // An empty name becomes "default@@@.html".
    FileAppenderHTML(std::string_view fileName, bool append, std::int32_t encoding, std::int32_t flushCount);
    ~FileAppenderHTML() override;

protected:
    void _WriteFileStart() override;
    void _WriteFileEnd() override;

private:
    void _ContinueExistingFile();
};

} // namespace Tamsel
