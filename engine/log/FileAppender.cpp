#include "engine/log/FileAppender.h"

#include <cstring>
#include <filesystem>

namespace Tamsel {

namespace {

constexpr std::int32_t kDefaultFlushCount = 32;

void CreateParentDirectory(std::string_view fileName)
{
    const std::filesystem::path parent = std::filesystem::path(fileName).parent_path();
    if (parent.empty())
        return;
    std::error_code ignored;
    std::filesystem::create_directories(parent, ignored);
}

} // namespace

FileAppender::FileAppender(std::string_view fileName, std::string_view defaultName, std::int32_t encoding,
                           std::int32_t flushCount, ILogFormat* format)
    : IAppender(format),
      m_fileName(fileName.empty() ? defaultName : fileName),
      m_encoding(encoding),
      m_flushCount(flushCount > 0 ? flushCount : kDefaultFlushCount)
{
    CreateParentDirectory(fileName);
}

FileAppender::~FileAppender()
{
    _Close();
}

void FileAppender::_Finish()
{
    if (!m_file)
        return;
    _WriteFileEnd();
    _Close();
}

void FileAppender::Write(std::int32_t, const String& text)
{
    std::lock_guard lock(m_mutex);
    _Append(text);
}

void FileAppender::_Append(const String& text)
{
    if (!text.empty())
        _WriteBytes(text.data(), text.size());
}

void FileAppender::Flush()
{
    std::lock_guard lock(m_mutex);
    if (m_file)
        std::fflush(m_file);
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
    _WriteText(std::string_view(static_cast<const char*>(bytes), length));
    if (++m_writeCount >= m_flushCount) {
        m_writeCount = 0;
        std::fflush(m_file);
    }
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

bool FileAppender::_Open(const char* mode)
{
    _Close();
    m_file = std::fopen(m_fileName.c_str(), mode);
    return m_file != nullptr;
}

void FileAppender::_Close()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_writeCount = 0;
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
    return m_file && std::fseek(m_file, offset, whence) == 0;
}

bool FileAppender::_ReadInto(void* destination, std::size_t length)
{
    return m_file && std::fread(destination, 1, length, m_file) == length;
}

} // namespace Tamsel
