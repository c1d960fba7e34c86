#include "engine/log/FileAppenderText.h"

#include <cstdio>

namespace Tamsel {

namespace {

std::string_view ByteOrderMark(std::int32_t encoding)
{
    switch (encoding) {
    case LOG_ENCODING_UTF8: return "\xEF\xBB\xBF";
    case LOG_ENCODING_UTF16_LE: return "\xFF\xFE";
    case LOG_ENCODING_UTF16_BE: return "\xFE\xFF";
    default: return {};
    }
}

} // namespace

FileAppenderText::FileAppenderText(std::string_view fileName, bool append, std::int32_t encoding,
                                   std::int32_t flushCount)
    : FileAppender(fileName, "default@@@.log", encoding, flushCount, nullptr)
{
    if (append) {
        if (!_Open("ab+")) {
            std::fprintf(stderr, "Log file open append failed: %s\n", GetFileName().c_str());
            return;
        }
        _Seek(0, SEEK_END);
        if (_Position() == 0)
            _WriteFileStart();
        else if (!_EndsInLineFeed())
            _WriteText("\n"); // a record cut off by a crash: the next one starts a line of its own
        return;
    }
    if (!_Open("wb"))
        std::fprintf(stderr, "Log file open write failed: %s\n", GetFileName().c_str());
    _WriteFileStart();
}

FileAppenderText::~FileAppenderText()
{
    _Finish();
}

void FileAppenderText::_WriteFileStart()
{
    _WriteText(ByteOrderMark(GetEncoding()));
}

void FileAppenderText::_WriteFileEnd()
{
    _WriteText("---------------------------------------------file-end---------------------------------------------\r\n");
}

} // namespace Tamsel
