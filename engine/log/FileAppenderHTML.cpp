#include "engine/log/FileAppenderHTML.h"

#include "engine/log/LogFormatHTML.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Tamsel {

namespace {

constexpr std::string_view kFooter = "</body>\r\n</html>";
// The footer as stored: its LF became CR LF.
constexpr std::string_view kStoredFooter = "</body>\r\r\n</html>";
constexpr long kShortestContinuedFile = static_cast<long>(kFooter.size());

const char* Charset(std::int32_t encoding)
{
    switch (encoding) {
    case LOG_ENCODING_NONE: return "gb2312";
    case LOG_ENCODING_UTF8: return "utf-8";
    case LOG_ENCODING_UTF16_LE:
    case LOG_ENCODING_UTF16_BE: return "utf-16";
    default: return nullptr;
    }
}

} // namespace

FileAppenderHTML::FileAppenderHTML(std::string_view fileName, bool append, std::int32_t encoding,
                                   std::int32_t flushCount)
    : FileAppender(fileName, "default@@@.html", encoding, flushCount, new LogFormatHTML)
{
    if (!append) {
        if (_Open("wb"))
            _WriteFileStart();
        return;
    }
    if (_Open("r+b") || _Open("wb"))
        _ContinueExistingFile();
}

FileAppenderHTML::~FileAppenderHTML()
{
    _Finish();
}

// New records replace the closing tags of an existing file. A file that does not end with them
// (cut short by a crash, or written by something else) is continued at its end, so none of its
// lines are overwritten; a file too short to hold any record starts afresh.
void FileAppenderHTML::_ContinueExistingFile()
{
    _Seek(0, SEEK_END);
    const long size = _Position();
    if (size <= kShortestContinuedFile) {
        _Seek(0, SEEK_SET);
        _WriteFileStart();
        return;
    }
    char tail[kStoredFooter.size()];
    const long footerStart = size - static_cast<long>(kStoredFooter.size());
    const bool endsWithFooter = footerStart >= 0 && _Seek(footerStart, SEEK_SET) && _ReadInto(tail, sizeof(tail)) &&
                                std::string_view(tail, sizeof(tail)) == kStoredFooter;
    _Seek(endsWithFooter ? footerStart : 0, endsWithFooter ? SEEK_SET : SEEK_END);
}

void FileAppenderHTML::_WriteFileStart()
{
    const char* charset = Charset(GetEncoding());
    if (!charset)
        return;
    char header[1024];
    const int length = std::snprintf(
        header, sizeof(header),
        "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%s\" />\r\n"
        "<title>%s</title>\r\n<link rel=\"stylesheet\" type=\"text/css\" href=\"_tamsel.css\" />\r\n"
        "<script type=\"text/javascript\" src=\"_tamsel.js\"></script>\r\n</head>\r\n<body>\r\n"
        "<script type=\"text/javascript\">generateControlHeader();</script>\r\n",
        charset, GetFileName().c_str());
    if (length > 0)
        _WriteText(std::string_view(header, std::min<std::size_t>(length, sizeof(header) - 1)));
}

void FileAppenderHTML::_WriteFileEnd()
{
    _WriteText("<p>---------------------------------------------file-end---------------------------------------------</p>\r\n");
    _WriteText(kFooter);
}

} // namespace Tamsel
