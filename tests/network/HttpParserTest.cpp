#include "engine/log/MemoryLogListener.h"
#include "network/http/HttpParser.h"
#include "network/http/HttpService.h"

#include <gtest/gtest.h>

using Tamsel::HttpParser;
using Tamsel::String;

TEST(HttpParserTest, UrlDecodeTable)
{
    struct Case {
        const char* text;
        bool plusAsBlank;
        const char* decoded;
    };
    const Case cases[] = {
        {"%41%42", false, "AB"},
        {"%4a%4A", false, "JJ"},
        {"a+b", true, "a b"},
        {"a+b", false, "a+b"},
        {"x%4", false, "x%4"},
        {"%zz%", false, "%zz%"},
        {"/x%20y", false, "/x y"},
        {"%c3%a9", false, "\xc3\xa9"},
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HttpParser::UrlDecode(c.text, c.plusAsBlank), c.decoded) << c.text;
}

TEST(HttpParserTest, UrlEncodeKeepsTheSafeSetAndEscapesEveryOtherByte)
{
    EXPECT_EQ(HttpParser::UrlEncode(" /\xc3\xa9"), "%20%2f%c3%a9");
    EXPECT_EQ(HttpParser::UrlEncode("aZ09._-$,;~()"), "aZ09._-$,;~()");
    EXPECT_EQ(HttpParser::UrlEncode(String("\0+", 2)), "%00%2b");
    const String everyByte = [] {
        String bytes;
        for (int b = 0; b < 256; ++b)
            bytes += static_cast<char>(b);
        return bytes;
    }();
    EXPECT_EQ(HttpParser::UrlDecode(HttpParser::UrlEncode(everyByte), false), everyByte);
}

TEST(HttpParserTest, ParseUrlFillsOnlyTheFieldsPresent)
{
    HttpParser::UrlFields fields{{9, "stale"}};
    ASSERT_TRUE(HttpParser::ParseUrl("http://example.org:8080/a/b", fields));
    EXPECT_EQ(fields, (HttpParser::UrlFields{{0, "http"}, {1, "example.org"}, {2, "8080"}, {3, "/a/b"}}));

    ASSERT_TRUE(HttpParser::ParseUrl("https://u:p@h/p?q=1#f", fields));
    EXPECT_EQ(fields, (HttpParser::UrlFields{{0, "https"}, {1, "h"}, {3, "/p"}, {4, "q=1"}, {5, "f"}, {6, "u:p"}}));

    const HttpParser::UrlFields before = fields;
    EXPECT_FALSE(HttpParser::ParseUrl("http://exa mple.org/", fields));
    EXPECT_EQ(fields, before);
}

TEST(HttpParserTest, ParseHeaderKeepsEverythingAfterTheFirstSeparator)
{
    Tamsel::ScopedLogCapture logs;
    const auto headers = HttpParser::ParseHeader("Host: h:8080\r\nDate: Mon, 01 Jan 2024 10:00:00 GMT\r\n"
                                                 "Host: later\r\nbroken\r\n");
    EXPECT_EQ(headers, (HttpParser::HeaderMap{{"Host", "later"}, {"Date", "Mon, 01 Jan 2024 10:00:00 GMT"}}));
    EXPECT_TRUE(logs.Contains("Wrong head item: broken", "Default"));
    // The trailing line break leaves an empty last line, which is reported too.
    EXPECT_EQ(logs.Count(), 2u);
    EXPECT_EQ(HttpParser::ParseHeader("A: h:1")["A"], "h:1");
}

TEST(HttpServiceTest, HttpsServicesAreRefusedAtStart)
{
    Tamsel::ScopedLogCapture logs;
    EXPECT_TRUE(Network::IsServiceProtocolSupported(Network::eProtocolHTTP, "web"));
    EXPECT_TRUE(Network::IsServiceProtocolSupported(Network::eProtocolTCPS, "game"));
    EXPECT_EQ(logs.Count(), 0u);
    EXPECT_FALSE(Network::IsServiceProtocolSupported(Network::eProtocolHTTPS, "web"));
    EXPECT_TRUE(logs.Contains("Service web is configured as HTTPS, which is not supported", "Network"));
}
