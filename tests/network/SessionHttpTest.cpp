#include "SessionTestSupport.h"

#include "network/http/HttpMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace Network::Testing {
namespace {

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

struct HttpLink {
    std::unique_ptr<ServiceInfo> service;
    RecordingManager manager;
    std::unique_ptr<TestSession> session;

    explicit HttpLink(bool isServer)
        : service(MakeService(eProtocolHTTP, isServer)), session(std::make_unique<TestSession>(service.get(), manager))
    {
        session->Open();
    }
};

TEST(SessionHttpTest, ServerTakesEveryCompleteRequestAndWaitsForTheRest)
{
    HttpLink server(true);
    const std::string first = "POST /a HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc";
    const std::string second = "GET /x%20y HTTP/1.1\r\nHost: h\r\n\r\n";
    const std::string third = "POST /b HTTP/1.1\r\nContent-Length: 2\r\n\r\nz";
    ASSERT_TRUE(server.session->Feed(Text(first + second + third)));
    EXPECT_EQ(server.manager.Last()->HttpMessages(), (std::vector<std::string>{"POST /a|abc", "GET /x y|"}));
    ASSERT_TRUE(server.session->Feed(Text("z")));
    EXPECT_EQ(server.manager.Last()->HttpMessages().back(), "POST /b|zz");
    EXPECT_EQ(server.service->RecvMsgCount.Get(), 3u);
    EXPECT_EQ(server.service->RecvBytes.Get(), 5u);
}

// A body many times the read buffer, in 64 KiB reads: delivered once, whole, by the read that
// completes it, and the message behind it in the same read follows.
TEST(SessionHttpTest, LargeBodyArrivesWholeAfterManyReads)
{
    HttpLink client(false);
    std::string body(4 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i % 251);
    const Bytes wire = Text("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body +
                            "HTTP/1.1 204 Empty\r\n\r\n");
    constexpr std::size_t kRead = 64 * 1024;
    for (std::size_t at = 0; at < wire.size(); at += kRead) {
        EXPECT_TRUE(client.manager.Last()->HttpMessages().empty());
        const auto end = wire.begin() + static_cast<std::ptrdiff_t>(std::min(at + kRead, wire.size()));
        ASSERT_TRUE(client.session->Feed(Bytes(wire.begin() + static_cast<std::ptrdiff_t>(at), end)));
    }
    EXPECT_EQ(client.manager.Last()->HttpMessages(), (std::vector<std::string>{"200|" + body, "204|"}));
}

// Once the head has told the body's length, the receive buffer makes room for the whole message
// at once: the bytes already read move once, not with every doubling of a growing buffer, nor
// again for the last bytes.
TEST(SessionHttpTest, ALargeBodyMovesOnceIntoRoomForTheWholeMessage)
{
    HttpLink client(false);
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(4 * 1024 * 1024) + "\r\n\r\n";
    Bytes wire = Text(head);
    wire.resize(head.size() + 4 * 1024 * 1024, 'b');
    constexpr std::size_t kRead = 64 * 1024;
    const Tamsel::Packet* block = client.session->ReceiveBlock();
    int moves = 0;
    for (std::size_t at = 0; at < wire.size(); at += kRead) {
        const auto end = wire.begin() + static_cast<std::ptrdiff_t>(std::min(at + kRead, wire.size()));
        ASSERT_TRUE(client.session->Feed(Bytes(wire.begin() + static_cast<std::ptrdiff_t>(at), end)));
        if (client.session->ReceiveBlock() != block) {
            block = client.session->ReceiveBlock();
            ++moves;
        }
    }
    EXPECT_EQ(client.manager.Last()->HttpMessages().size(), 1u);
    EXPECT_EQ(moves, 1);
}

TEST(SessionHttpTest, ClientTakesResponsesAndMalformedBytesBreakTheStream)
{
    HttpLink client(false);
    ASSERT_TRUE(client.session->Feed(Text("HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nno")));
    EXPECT_EQ(client.manager.Last()->HttpMessages(), std::vector<std::string>{"404|no"});
    EXPECT_FALSE(client.session->Feed(Text("HTTP/1.1 abc Bad\r\n\r\n")));
    EXPECT_EQ(client.manager.Last()->Closes(), std::vector<std::uint8_t>{6});
}

TEST(SessionHttpTest, RefusedMessageBreaksTheStream)
{
    HttpLink server(true);
    server.manager.Last()->acceptMessages = false;
    EXPECT_FALSE(server.session->Feed(Text("GET / HTTP/1.1\r\n\r\n")));
}

TEST(SessionHttpTest, SendsTheTextForm)
{
    HttpLink client(false);
    SHttpRequest request;
    request.Method = "GET";
    request.Url = "/a";
    request.Version = "HTTP/1.1";
    ASSERT_TRUE(client.session->SendHttpRequest(request));
    EXPECT_EQ(client.session->Written(), Text(std::string(request.ToString())));

    HttpLink server(true);
    SHttpResponse response;
    response.Version = "HTTP/1.1";
    response.Reason = "OK";
    ASSERT_TRUE(server.session->SendHttpResponse(response));
    EXPECT_EQ(server.session->Written(), Text(std::string(response.ToString())));
    // HTTP links carry no frames.
    EXPECT_FALSE(server.session->SendMsgString("abc"));
}

} // namespace
} // namespace Network::Testing
