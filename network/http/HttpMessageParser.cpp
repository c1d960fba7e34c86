#include "network/http/HttpMessageParser.h"

#include "network/NetworkLog.h"
#include "network/http/HttpParser.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace Network {

using Tamsel::String;

enum class HttpMessageParser::EHeadState { eIncomplete, eMalformed, eComplete };
enum class HttpMessageParser::EFirstLine { eMalformed, eWithoutHeaders, eWithHeaders };

struct HttpMessageParser::SParsedHead {
    std::vector<std::string_view> lines;
    std::size_t length = 0;
    String headers;
    std::int64_t contentLength = -1;
};

namespace {

bool IsBlank(char character)
{
    return character == ' ' || character == '\t' || character == '\r' || character == '\n' || character == '\v' ||
           character == '\f';
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool ContainsNoCase(std::string_view text, std::string_view part)
{
    for (std::size_t at = 0; at + part.size() <= text.size(); ++at)
        if (EqualsNoCase(text.substr(at, part.size()), part))
            return true;
    return false;
}

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        const std::size_t start = at;
        while (at < line.size() && !IsBlank(line[at]))
            ++at;
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    return words;
}

// Decimal digits with an optional fraction, which is cut off; false for anything else or a value
// above the maximum.
bool ReadWholeNumber(std::string_view text, std::int64_t maximum, std::int64_t& number)
{
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    auto allDigits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || !allDigits(whole) || !allDigits(fraction))
        return false;
    number = 0;
    for (const char digit : whole) {
        number = number * 10 + (digit - '0');
        if (number > maximum)
            return false;
    }
    return true;
}

String ToString(std::string_view text)
{
    return String(text.data(), text.size());
}

Tamsel::PacketPtr EmptyBody()
{
    return Tamsel::PacketPtr(new Tamsel::Packet(0, true));
}

} // namespace

// Finds the blank line that ends the head (CR LF CR LF, or LF LF in a head written with bare line
// feeds, whichever comes first) and splits the head into lines. The search goes on where the last
// one stopped, less the three bytes an end could straddle, and never looks into the body.
HttpMessageParser::EHeadState HttpMessageParser::_FindHead(const Tamsel::Packet& data, SParsedHead& head)
{
    constexpr std::size_t kStraddle = 3;
    const std::string_view bytes(reinterpret_cast<const char*>(data.GetReadPtr()), data.GetUnreadSize());
    const std::size_t from = m_searched > kStraddle ? m_searched - kStraddle : 0;
    const std::size_t crlfEnd = bytes.find("\r\n\r\n", from);
    const std::size_t lfEnd = bytes.substr(0, crlfEnd == std::string_view::npos ? crlfEnd : crlfEnd + 1).find("\n\n", from);
    const bool bareLineFeeds = lfEnd < crlfEnd;
    const std::size_t end = bareLineFeeds ? lfEnd : crlfEnd;
    const std::string_view separator = bareLineFeeds ? "\n" : "\r\n";
    if (end == std::string_view::npos) {
        if (bytes.size() > kMaxHttpHeadBytes) {
            NETLOG(Tamsel::LOG_LEVEL_ERROR, "Http head is too long! length: " << bytes.size());
            return EHeadState::eMalformed;
        }
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "http is not end.");
        m_searched = bytes.size();
        return EHeadState::eIncomplete;
    }
    m_searched = 0;
    head.length = end + 2 * separator.size();
    if (head.length > kMaxHttpHeadBytes) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Http head is too long! length: " << head.length);
        return EHeadState::eMalformed;
    }
    const std::string_view text = bytes.substr(0, end);
    std::size_t start = 0;
    for (;;) {
        const std::size_t lineEnd = text.find(separator, start);
        head.lines.push_back(text.substr(start, lineEnd == std::string_view::npos ? std::string_view::npos
                                                                                  : lineEnd - start));
        if (lineEnd == std::string_view::npos)
            break;
        start = lineEnd + separator.size();
    }
    return EHeadState::eComplete;
}

// The header lines after the first: collected into the record's text, with the body length
// taken from Content-Length (any case). A chunked body is refused rather than misread as the
// next message's head.
bool HttpMessageParser::_ReadHeaderLines(SParsedHead& head)
{
    for (std::size_t index = 1; index < head.lines.size(); ++index) {
        const std::string_view line = head.lines[index];
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = Trimmed(line.substr(0, colon));
        const std::string_view value = Trimmed(line.substr(colon + 1));
        if (EqualsNoCase(name, "Content-Length")) {
            std::int64_t length = 0;
            if (!ReadWholeNumber(value, kMaxHttpBodyBytes, length)) {
                NETLOG(Tamsel::LOG_LEVEL_ERROR, "Content-Length is wrong! " << value);
                return false;
            }
            head.contentLength = length;
        } else if (EqualsNoCase(name, "Transfer-Encoding") && ContainsNoCase(value, "chunked")) {
            NETLOG(Tamsel::LOG_LEVEL_ERROR, "Transfer-Encoding is not supported: " << value);
            return false;
        }
        if (!head.headers.empty())
            head.headers += "\r\n";
        head.headers += ToString(line);
    }
    return true;
}

bool HttpMessageParser::_BodyHasArrived(const Tamsel::Packet& data, const SParsedHead& head)
{
    return head.contentLength < 0 || data.GetUnreadSize() >= head.length + static_cast<std::uint64_t>(head.contentLength);
}

// Takes the head and the declared body off the data; both have arrived.
void HttpMessageParser::_TakeBody(const Tamsel::PacketPtr& data, const SParsedHead& head, Tamsel::PacketPtr& body)
{
    data->Skip(static_cast<std::uint32_t>(head.length));
    if (head.contentLength <= 0) {
        body = EmptyBody();
        return;
    }
    const auto bodyLength = static_cast<std::uint32_t>(head.contentLength);
    body = Tamsel::PacketPtr(new Tamsel::Packet(data, data->GetReadPtr(), bodyLength));
    data->Skip(bodyLength);
}

// The steps both parsers share: the head found and split, and the first line's words, of which a
// message has at least three.
HttpMessageParser::EHeadState HttpMessageParser::_ReadHead(Tamsel::Packet& data, SParsedHead& head,
                                                           std::vector<std::string_view>& words)
{
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "length: " << data.GetUnreadSize());
    const EHeadState state = _FindHead(data, head);
    if (state != EHeadState::eComplete)
        return state;
    words = Words(head.lines.front());
    if (words.size() < 3) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "First line header is wrong!");
        return EHeadState::eMalformed;
    }
    return EHeadState::eComplete;
}

// The frame both parsers share: the head, the message's own first line, the header lines and
// the body.
template <class Message, class FirstLineReader>
bool HttpMessageParser::_ParseMessage(const Tamsel::PacketPtr& data, Message& message, FirstLineReader readFirstLine)
{
    message = Message();
    // The head was read on an earlier call: nothing to do until the rest of the body is here.
    if (m_messageSize > 0 && data->GetUnreadSize() < m_messageSize) {
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "length: " << data->GetUnreadSize());
        return true;
    }
    SParsedHead head;
    std::vector<std::string_view> words;
    const EHeadState state = _ReadHead(*data, head, words);
    if (state != EHeadState::eComplete) {
        if (state == EHeadState::eMalformed)
            _Restart();
        return state == EHeadState::eIncomplete;
    }
    const EFirstLine firstLine = readFirstLine(words);
    if (firstLine == EFirstLine::eMalformed || (firstLine == EFirstLine::eWithHeaders && !_ReadHeaderLines(head))) {
        _Restart();
        return false;
    }
    if (firstLine == EFirstLine::eWithHeaders && !_BodyHasArrived(*data, head)) {
        m_messageSize = head.length + static_cast<std::uint64_t>(head.contentLength);
        return true;
    }
    _Restart();
    if (firstLine == EFirstLine::eWithoutHeaders) {
        data->Skip(static_cast<std::uint32_t>(head.length));
        message.Body = EmptyBody();
        return true;
    }
    message.Headers = head.headers;
    _TakeBody(data, head, message.Body);
    return true;
}

void HttpMessageParser::_Restart()
{
    m_searched = 0;
    m_messageSize = 0;
}

bool HttpMessageParser::ParseRequest(const Tamsel::PacketPtr& data, SHttpRequest& request)
{
    return _ParseMessage(data, request, [&request](const std::vector<std::string_view>& words) {
        request.Method = ToString(words[0]);
        request.Url = Tamsel::HttpParser::UrlDecode(ToString(words[1]), false);
        request.Version = ToString(words[2]);
        // The header lines of an OPTIONS request are not read.
        return request.Method == "OPTIONS" ? EFirstLine::eWithoutHeaders : EFirstLine::eWithHeaders;
    });
}

HttpMessageParser::EFirstLine HttpMessageParser::_ReadStatusCode(std::string_view word, std::int32_t& code)
{
    std::int64_t status = 0;
    if (!ReadWholeNumber(word, INT32_MAX, status)) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Header is wrong! Invalid status code.");
        return EFirstLine::eMalformed;
    }
    code = static_cast<std::int32_t>(status);
    return EFirstLine::eWithHeaders;
}

bool HttpMessageParser::ParseResponse(const Tamsel::PacketPtr& data, SHttpResponse& response)
{
    return _ParseMessage(data, response, [&response](const std::vector<std::string_view>& words) {
        if (_ReadStatusCode(words[1], response.StatusCode) == EFirstLine::eMalformed)
            return EFirstLine::eMalformed;
        response.Version = ToString(words[0]);
        for (std::size_t index = 2; index < words.size(); ++index) {
            if (index > 2)
                response.Reason += " ";
            response.Reason += ToString(words[index]);
        }
        return EFirstLine::eWithHeaders;
    });
}

} // namespace Network
