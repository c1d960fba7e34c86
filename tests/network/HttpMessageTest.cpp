#include "engine/core/Clock.h"
#include "engine/log/MemoryLogListener.h"
#include "network/http/HttpMessage.h"
#include "network/http/HttpMessageParser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace Network;

namespace {

Tamsel::PacketPtr Bytes(const std::string& bytes)
{
    Tamsel::PacketPtr packet(new Tamsel::Packet(1024, true));
    packet->writeInto(bytes.data(), bytes.size());
    return packet;
}

std::string Text(const Tamsel::String& text)
{
    return std::string(text.data(), text.size());
}

} // namespace

TEST(HttpMessageTest, RequestHeadWithStandardHeadersIsSortedByName)
{
    SHttpRequest request;
    request.AddStandardHeaders = true;
    request.Method = "GET";
    request.Url = "/a";
    request.Version = "HTTP/1.1";
    request.Body = Bytes("hello");
    EXPECT_EQ(Text(request.HeadToString()),
              "GET /a HTTP/1.1\r\n"
              "Accept: application/x-www-form-urlencoded,application/octet-stream,application/json,application/xml,"
              "text,html\r\n"
              "Connection: keep-alive\r\n"
              "Content-Length: 5\r\n"
              "User-Agent: Tamsel HttpClient/1.0 (Win32)\r\n\r\n");

    SHttpRequest bare;
    bare.Method = "GET";
    bare.Url = "/a";
    bare.Version = "HTTP/1.1";
    EXPECT_EQ(Text(bare.ToString()), "GET /a HTTP/1.1\r\n\r\n");
    bare.Headers = "Raw line";
    EXPECT_EQ(Text(bare.ToString()), "GET /a HTTP/1.1\r\nRaw line\r\n\r\n");
}

TEST(HttpMessageTest, HeaderLinesKeepTheirValuesWholeAndBodiesTravelUnchanged)
{
    SHttpRequest request;
    request.Method = "POST";
    request.Url = "/u";
    request.Version = "HTTP/1.1";
    request.Headers = "Host: h:8080\r\nX-Tab:\ta\r\nRaw line\r\n";
    const std::string body("\x00\x09\xc3\xa9\xff", 5);
    request.Body = Bytes(body);
    const std::string text = Text(request.ToString());
    EXPECT_EQ(text, "POST /u HTTP/1.1\r\nRaw line\r\nHost: h:8080\r\nX-Tab: a\r\n\r\n" + body);

    // What one side sends, the other side parses back byte for byte.
    request.AddStandardHeaders = true;
    const std::string sent = Text(request.ToString());
    Tamsel::PacketPtr data(new Tamsel::Packet(1024, true));
    data->writeInto(sent.data(), sent.size());
    SHttpRequest received;
    ASSERT_TRUE(HttpMessageParser().ParseRequest(data, received));
    ASSERT_TRUE(received.Body);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(received.Body->GetReadPtr()), received.Body->GetUnreadSize()),
              body);
    EXPECT_EQ(data->GetUnreadSize(), 0u);
}

TEST(HttpMessageTest, ResponseHeadCarriesTheGeneratedDate)
{
    Tamsel::ManualClock clock(Tamsel::IClock::WallTime(std::chrono::seconds(1'700'000'000)));
    Tamsel::ScopedClock guard(clock);
    SHttpResponse response;
    response.AddStandardHeaders = true;
    response.Version = "HTTP/1.1";
    response.StatusCode = 404;
    response.Reason = "Not Found";
    response.Headers = "Date: yesterday";
    EXPECT_EQ(Text(response.HeadToString()),
              "HTTP/1.1 404 Not Found\r\n"
              "Accept-Ranges: bytes\r\n"
              "Connection: keep-alive\r\n"
              "Date: Tue, 14 Nov 2023 22:13:20 GMT\r\n"
              "Server: Tamsel HttpServer/2.0 (Win32)\r\n\r\n");
}

// Every case is fed one byte at a time to one parser, as a link's reads reach it: each prefix
// must be "not complete yet" with nothing consumed, until the whole message has arrived, wherever
// the reads cut the end of the head.
TEST(HttpMessageTest, IncrementalRequestParseTable)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string method, url, headers, body;
        std::size_t leftOver;
    };
    const Case cases[] = {
        {"body", "POST /x%20y HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", "POST", "/x y", "Content-Length: 3", "abc", 0},
        {"any case", "PUT /p HTTP/1.0\r\ncontent-length: 2\r\n\r\nhi", "PUT", "/p", "content-length: 2", "hi", 0},
        {"bare line feeds", "GET  /a   HTTP/1.1\nHost: h:8080\n\n", "GET", "/a", "Host: h:8080", "", 0},
        {"options", "OPTIONS * HTTP/1.1\r\nX: y\r\n\r\n", "OPTIONS", "*", "", "", 0},
        {"next message stays", "GET / HTTP/1.1\r\n\r\nGET", "GET", "/", "", "", 3},
        {"binary body", std::string("POST / HTTP/1.1\r\nContent-Length: 4\r\n\r\n") + std::string("\x00\xff\r\n", 4), "POST", "/",
         "Content-Length: 4", std::string("\x00\xff\r\n", 4), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tamsel::ScopedLogCapture logs;
        Tamsel::PacketPtr data(new Tamsel::Packet(1024, true));
        HttpMessageParser parser;
        SHttpRequest request;
        const std::size_t complete = c.bytes.size() - c.leftOver;
        for (std::size_t fed = 0; fed < c.bytes.size(); ++fed) {
            data->writeInto(&c.bytes[fed], 1);
            ASSERT_TRUE(parser.ParseRequest(data, request));
            if (fed + 1 < complete) {
                ASSERT_FALSE(request.Body) << "complete after " << fed + 1 << " bytes";
                ASSERT_EQ(data->GetUnreadSize(), fed + 1);
            }
            if (request.Body)
                break;
        }
        ASSERT_TRUE(request.Body);
        data->writeInto(c.bytes.data() + complete, c.leftOver);
        EXPECT_EQ(data->GetUnreadSize(), c.leftOver);
        EXPECT_EQ(Text(request.Method), c.method);
        EXPECT_EQ(Text(request.Url), c.url);
        EXPECT_EQ(Text(request.Version).substr(0, 5), "HTTP/");
        EXPECT_EQ(Text(request.Headers), c.headers);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(request.Body->GetReadPtr()), request.Body->GetUnreadSize()),
                  c.body);
    }
}

TEST(HttpMessageTest, ResponseCompletesWithExactlyItsHeadAndBody)
{
    const std::string bytes = "HTTP/1.1 200 OK Fine\r\nContent-Length: 2\r\nServer: a:b\r\n\r\nokHTTP";
    Tamsel::PacketPtr data(new Tamsel::Packet(1024, true));
    HttpMessageParser parser;
    SHttpResponse response;
    for (std::size_t fed = 0; fed < bytes.size(); ++fed) {
        data->writeInto(&bytes[fed], 1);
        ASSERT_TRUE(parser.ParseResponse(data, response));
        if (response.Body)
            break;
    }
    ASSERT_TRUE(response.Body);
    EXPECT_EQ(response.StatusCode, 200);
    EXPECT_EQ(Text(response.Reason), "OK Fine");
    EXPECT_EQ(Text(response.Headers), "Content-Length: 2\r\nServer: a:b");
    EXPECT_EQ(response.Body->GetUnreadSize(), 2u);
    EXPECT_EQ(data->GetUnreadSize(), 0u);
}

TEST(HttpMessageTest, MalformedOrRefusedMessagesFailWithTheirLogLine)
{
    struct Case {
        std::string bytes;
        bool response;
        const char* logLine;
    };
    const Case cases[] = {
        {"GET /\r\n\r\n", false, "First line header is wrong!"},
        {"GET / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", false, "Content-Length is wrong!"},
        {"GET / HTTP/1.1\r\nContent-Length: ten\r\n\r\n", false, "Content-Length is wrong!"},
        {"GET / HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n", false, "Content-Length is wrong!"},
        {"HTTP/1.1 abc OK\r\n\r\n", true, "Header is wrong! Invalid status code."},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", true,
         "Transfer-Encoding is not supported: Chunked"},
        {"GET / HTTP/1.1\r\nX: " + std::string(kMaxHttpHeadBytes, 'a'), false, "Http head is too long!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        Tamsel::ScopedLogCapture logs;
        Tamsel::PacketPtr data(new Tamsel::Packet(1024, true));
        data->writeInto(c.bytes.data(), c.bytes.size());
        SHttpRequest request;
        SHttpResponse response;
        EXPECT_FALSE(c.response ? HttpMessageParser().ParseResponse(data, response) : HttpMessageParser().ParseRequest(data, request));
        EXPECT_TRUE(logs.Contains(c.logLine, "Network"));
    }

    // A fraction in a length is cut off.
    Tamsel::PacketPtr data(new Tamsel::Packet(1024, true));
    const std::string fractional = "GET / HTTP/1.1\r\nContent-Length: 1.9\r\n\r\nz";
    data->writeInto(fractional.data(), fractional.size());
    SHttpRequest request;
    ASSERT_TRUE(HttpMessageParser().ParseRequest(data, request));
    ASSERT_TRUE(request.Body);
    EXPECT_EQ(request.Body->GetUnreadSize(), 1u);
}
