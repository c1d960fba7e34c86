#pragma once

#include "engine/core/Object.h"
#include "engine/log/IAppender.h"
#include "engine/log/LostLogRecords.h"

#include <cstdio>
#include <mutex>
#include <string_view>
#include <system_error>

namespace Tamsel {

// Byte-order marks and HTML charsets by encoding.
enum ELogEncoding : std::int32_t {
    LOG_ENCODING_NONE = 0,  // no byte-order mark; HTML charset "gb2312"
    LOG_ENCODING_UTF8 = 1,
    LOG_ENCODING_UTF16_LE = 2,
    LOG_ENCODING_UTF16_BE = 3,
};

// Base of the file appenders. Log files have fixed bytes: every LF written is stored as CR LF
// (also after a CR already in the text), as a Windows text-mode stream stores it.
//
// Records reach the disk every flush-count writes, and a Warning or worse at once. What waits in
// between is written within about a second by the log manager's thread (LogManager).
//
// A log file holds whole records only: when a flush fails (a full disk), the records written since
// the last good flush are cut off again and lost, with one line on stderr for a run of failures.
// Once the file can be written again, a line in it tells how many records were lost, written over
// which time, and why (LostLogRecords).
//
// The log thread writes, but a log's Flush may come from any thread and an appender may be shared
// by several logs, so writes, rolls and flushes take the appender's lock: a flush never meets a
// half-done write nor a file that a roll has just closed.
class FileAppender : public IAppender, public Object {
public:
    ~FileAppender() override;

    void Write(std::int32_t level, const String& text) override;
    void Flush() override;
    // Writes the bytes (LF stored as CR LF) and flushes every flush-count writes.
    void WriteBytes(const void* bytes, std::size_t length);

    const String& GetFileName() const { return m_fileName; }
    bool IsOpen() const { return m_file != nullptr; }
    // Why the file is not open. A folder that could not be made tells more than the open that then
    // found no such file (a read-only home: permission denied, not a missing file).
    std::error_code OpenError() const { return m_folderError ? m_folderError : m_openError; }

protected:
    // An empty file name becomes the default name. The file's directory is created.
    FileAppender(std::string_view fileName, std::string_view defaultName, std::int32_t encoding,
                 std::int32_t flushCount, ILogFormat* format);

    std::int32_t GetEncoding() const { return m_encoding; }
    // What Write does under the appender's lock; rolling appenders choose their file here first.
    virtual void _Append(const String& text);
    // WriteBytes without taking the lock.
    void _WriteBytes(const void* bytes, std::size_t length);
    // Opens the current file name with a C stdio mode; false when it cannot be opened.
    bool _Open(const char* mode);
    // Closes without writing the file's ending.
    void _Close();
    // Moves to another file: closes the current one without its ending, creates (truncates) the
    // new one and writes its beginning. Without a file afterwards when creation failed.
    void _SwitchTo(std::string_view fileName);
    // The byte position in the open file (0 without a file).
    long _Position() const;
    bool _Seek(long offset, int whence);
    // True when the file ends in a line feed; leaves the position at the end.
    bool _EndsInLineFeed();
    // Reads exactly the given number of bytes at the current position.
    bool _ReadInto(void* destination, std::size_t length);
    // Writes text through the LF translation without counting it as a record write.
    void _WriteText(std::string_view text);

    // What a freshly created file starts with (byte-order mark or HTML header).
    virtual void _WriteFileStart() = 0;
    // Flushes; on failure cuts the file back to its length after the last good flush.
    void _FlushWhole();

    // The line that tells the records lost since the file last took a write, before what comes next.
    void _WriteLostRecordsNotice();

    // What the destructor writes before closing (the file-end line, or paragraph and footer).
    virtual void _WriteFileEnd() = 0;
    // The derived destructor calls this, while its _WriteFileEnd is still reachable.
    void _Finish();

private:
    String m_fileName;
    std::int32_t m_encoding;
    std::int32_t m_flushCount;
    std::int32_t m_writeCount = 0;
    std::FILE* m_file = nullptr;
    // The file's length after the last good flush: what holds whole records only.
    long m_wholeLength = 0;
    bool m_failing = false;
    std::error_code m_folderError;
    std::error_code m_openError;
    LostLogRecords m_lost;
    std::mutex m_mutex;
};

} // namespace Tamsel
