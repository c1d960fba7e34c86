#include "network/http/HttpMessage.h"

#include "engine/core/DateTime.h"

#include <utility>

namespace Network {

namespace {

using HeaderMap = Tamsel::Map<Tamsel::String, Tamsel::String>;

constexpr std::string_view kLineBreak = "\r\n";

// Header lines are kept as text on the wire, so control bytes (a tab, a stray NUL) become blanks;
// CR and LF stay, they are the line structure.
void BlankControlBytes(Tamsel::String& text)
{
    for (char& character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if ((byte < 0x20 || byte > 0x7e) && byte != '\r' && byte != '\n')
            character = ' ';
    }
}

std::uint32_t BodySize(const Tamsel::PacketPtr& body)
{
    return body ? body->GetUnreadSize() : 0;
}

void TrimLeadingBlanks(Tamsel::String& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    text.erase(0, first == Tamsel::String::npos ? text.size() : first);
}

// Builds the head from the first line, the standard headers (already in the map) and the caller's
// header lines. A "Name: value" line sets the map entry (the value being everything after the
// first colon, so "Host: h:8080" keeps its port); a line without a colon goes out unchanged ahead
// of the map lines; an empty line is dropped, as it would end the head early.
Tamsel::String BuildHead(const Tamsel::String& firstLine, HeaderMap headers, const Tamsel::String& headerLines,
                         const char* droppedName)
{
    Tamsel::String extraLines;
    std::size_t start = 0;
    while (start < headerLines.size()) {
        std::size_t end = headerLines.find(kLineBreak, start);
        if (end == Tamsel::String::npos)
            end = headerLines.size();
        const Tamsel::String line = headerLines.substr(start, end - start);
        start = end + kLineBreak.size();
        if (line.empty())
            continue;
        const std::size_t colon = line.find(':');
        if (colon == Tamsel::String::npos) {
            extraLines += line;
            extraLines += kLineBreak;
            continue;
        }
        Tamsel::String name = line.substr(0, colon);
        if (droppedName && name == droppedName)
            continue;
        Tamsel::String value = line.substr(colon + 1);
        TrimLeadingBlanks(value);
        headers[std::move(name)] = std::move(value);
    }

    // Exactly one empty line ends the head: a second one would reach the peer as body bytes.
    Tamsel::String head = firstLine;
    head += extraLines;
    for (const auto& [name, value] : headers) {
        head += name;
        head += ": ";
        head += value;
        head += kLineBreak;
    }
    head += kLineBreak;
    BlankControlBytes(head);
    return head;
}

void AddContentLength(HeaderMap& headers, const Tamsel::PacketPtr& body)
{
    if (const std::uint32_t size = BodySize(body))
        headers["Content-Length"] = Tamsel::String(std::to_string(size).c_str());
}

Tamsel::String WithBody(Tamsel::String head, const Tamsel::PacketPtr& body)
{
    if (const std::uint32_t size = BodySize(body))
        head.append(reinterpret_cast<const char*>(body->GetReadPtr()), size);
    return head;
}

} // namespace

Tamsel::String SHttpRequest::HeadToString() const
{
    const Tamsel::String firstLine = Method + " " + Url + " " + Version + "\r\n";
    HeaderMap headers;
    if (AddStandardHeaders) {
        headers["User-Agent"] = "Tamsel HttpClient/1.0 (Win32)";
        headers["Connection"] = "keep-alive";
        headers["Accept"] = "application/x-www-form-urlencoded,application/octet-stream,application/json,"
                            "application/xml,text,html";
        AddContentLength(headers, Body);
    }
    return BuildHead(firstLine, std::move(headers), Headers, nullptr);
}

Tamsel::String SHttpRequest::ToString() const
{
    return WithBody(HeadToString(), Body);
}

Tamsel::String SHttpResponse::HeadToString() const
{
    const Tamsel::String firstLine =
        Version + " " + Tamsel::String(std::to_string(StatusCode).c_str()) + " " + Reason + "\r\n";
    HeaderMap headers;
    if (AddStandardHeaders) {
        const std::string date = Tamsel::DateTimeFormatter::format(Tamsel::NowTimestamp(), "%w, %d %b %Y %H:%M:%S %Z",
                                                                   Tamsel::DateTimeFormatter::UTC);
        headers["Date"] = Tamsel::String(date.c_str());
        headers["Server"] = "Tamsel HttpServer/2.0 (Win32)";
        headers["Connection"] = "keep-alive";
        headers["Accept-Ranges"] = "bytes";
        AddContentLength(headers, Body);
    }
    // The generated date always wins over one in the caller's lines.
    return BuildHead(firstLine, std::move(headers), Headers, AddStandardHeaders ? "Date" : nullptr);
}

Tamsel::String SHttpResponse::ToString() const
{
    return WithBody(HeadToString(), Body);
}

} // namespace Network
