#include "engine/log/FileAppender.h"

#include "engine/core/Clock.h"
#include "engine/log/LogLevel.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <stdio_ext.h>
#include <unistd.h>

namespace Tamsel {

namespace {

constexpr std::int32_t kDefaultFlushCount = 32;

std::error_code CreateParentDirectory(std::string_view fileName)
{
    const std::filesystem::path parent = std::filesystem::path(fileName).parent_path();
    std::error_code error;
    if (!parent.empty())
        std::filesystem::create_directories(parent, error);
    return error;
}

} // namespace

FileAppender::FileAppender(std::string_view fileName, std::string_view defaultName, std::int32_t encoding,
                           std::int32_t flushCount, ILogFormat* format)
    : IAppender(format),
      m_fileName(fileName.empty() ? defaultName : fileName),
      m_encoding(encoding),
      m_flushCount(flushCount > 0 ? flushCount : kDefaultFlushCount),
      m_folderError(CreateParentDirectory(fileName))
{
}

FileAppender::~FileAppender()
{
    _Close();
}

void FileAppender::_Finish()
{
    if (!m_file)
        return;
    _WriteLostRecordsNotice();
    _WriteFileEnd();
    _Close();
}

void FileAppender::Write(std::int32_t level, const String& text)
{
    std::lock_guard lock(m_mutex);
    _Append(text);
    // A warning or an error may be the last the program says before a signal, a crash or a box
    // that nobody answers ends it: it is in the file once it is logged.
    if (level >= LOG_LEVEL_WARNING)
        _FlushWhole();
}

void FileAppender::_Append(const String& text)
{
    if (!text.empty())
        _WriteBytes(text.data(), text.size());
}

void FileAppender::Flush()
{
    std::lock_guard lock(m_mutex);
    _FlushWhole();
}

void FileAppender::_FlushWhole()
{
    m_writeCount = 0;
    if (!m_file)
        return;
    if (std::fflush(m_file) == 0 && !std::ferror(m_file)) {
        m_wholeLength = std::ftell(m_file);
        m_failing = false;
        m_lost.Flushed();
        return;
    }
    // A full disk cut the records written since the last good flush somewhere in the middle: they
    // go, so that the file keeps only whole records and the next one starts on a line of its own.
    const int err = errno;
    __fpurge(m_file);
    std::clearerr(m_file);
    while (::ftruncate(::fileno(m_file), m_wholeLength) != 0 && errno == EINTR) {
    }
    std::fseek(m_file, m_wholeLength, SEEK_SET);
    m_lost.CutOff(err);
    if (!m_failing)
        std::fprintf(stderr, "Log file write failed, records lost: %s: %s\n", m_fileName.c_str(), std::strerror(err));
    m_failing = true;
}

void FileAppender::WriteBytes(const void* bytes, std::size_t length)
{
    std::lock_guard lock(m_mutex);
    _WriteBytes(bytes, length);
}

void FileAppender::_WriteBytes(const void* bytes, std::size_t length)
{
    if (!m_file || !bytes)
        return;
    _WriteLostRecordsNotice();
    _WriteText(std::string_view(static_cast<const char*>(bytes), length));
    m_lost.Written(WallNow());
    if (++m_writeCount >= m_flushCount)
        _FlushWhole();
}

void FileAppender::_WriteText(std::string_view text)
{
    if (!m_file)
        return;
    while (!text.empty()) {
        const std::size_t lineFeed = text.find('\n');
        const std::size_t run = lineFeed == std::string_view::npos ? text.size() : lineFeed;
        if (run > 0)
            fwrite_unlocked(text.data(), 1, run, m_file);
        if (lineFeed == std::string_view::npos)
            break;
        fwrite_unlocked("\r\n", 1, 2, m_file);
        text.remove_prefix(run + 1);
    }
}

void FileAppender::_WriteLostRecordsNotice()
{
    if (const std::optional<String> notice = m_lost.TakeNotice(*GetFormat()))
        _WriteText(*notice);
}

bool FileAppender::_Open(const char* mode)
{
    _Close();
    m_file = std::fopen(m_fileName.c_str(), mode);
    if (!m_file) {
        m_openError = std::error_code(errno, std::generic_category());
        return false;
    }
    m_wholeLength = std::ftell(m_file);
    return true;
}

void FileAppender::_Close()
{
    if (m_file) {
        _FlushWhole();
        std::fclose(m_file);
        m_file = nullptr;
    }
}

void FileAppender::_SwitchTo(std::string_view fileName)
{
    _Close();
    m_fileName = fileName;
    if (_Open("wb"))
        _WriteFileStart();
}

long FileAppender::_Position() const
{
    return m_file ? std::ftell(m_file) : 0;
}

bool FileAppender::_Seek(long offset, int whence)
{
    _FlushWhole();
    if (!m_file || std::fseek(m_file, offset, whence) != 0)
        return false;
    m_wholeLength = std::ftell(m_file);
    return true;
}

bool FileAppender::_EndsInLineFeed()
{
    char last = 0;
    const bool ends = _Seek(-1, SEEK_END) && _ReadInto(&last, 1) && last == '\n';
    _Seek(0, SEEK_END);
    return ends;
}

bool FileAppender::_ReadInto(void* destination, std::size_t length)
{
    return m_file && std::fread(destination, 1, length, m_file) == length;
}

} // namespace Tamsel
