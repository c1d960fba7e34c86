#include "SessionTestSupport.h"

#include "engine/log/MemoryLogListener.h"
#include "protocol/FrameHeader.h"
#include "protocol/ProtocolNetworkInternal.h"

#include <gtest/gtest.h>

namespace Network::Testing {
namespace {

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Filled(std::size_t n, std::uint8_t value = 0x11)
{
    return Bytes(n, value);
}

struct ParserCase {
    const char* name;
    Bytes wire;
    bool broken;
    std::vector<std::size_t> deliveredSizes;
    const char* logLine;
};

std::vector<ParserCase> ParserCases()
{
    Bytes shortPing = {0xC7, 0xB2, 0xCA, 0x14, 0x01, 0x02};
    Bytes unknownId = {0x01, 0x02, 0x03, 0x04};
    return {
        {"largest frame", Frame(ePacketNormal, Filled(16384)), false, {16390}, nullptr},
        {"one byte too large", Frame(ePacketNormal, Filled(16385)), true, {}, "Packet is too large: 16385"},
        {"several frames in one read",
         Concat({Frame(ePacketNormal, Filled(3)), Frame(ePacketBroadcast, Filled(1)), Frame(ePacketNormal, {})}),
         false,
         {9, 7, 6},
         nullptr},
        {"unnamed kind skipped", Concat({Frame(7, Filled(5)), Frame(ePacketNormal, Filled(2))}), false, {8}, nullptr},
        {"kind 65 breaks", Frame(65, Filled(2)), true, {}, "Packet type is wrong: 65"},
        {"unknown internal message", Frame(ePacketInternal, unknownId), true, {}, "No such Packet or version mismatch"},
        {"internal message cut short", Frame(ePacketInternal, shortPing), true, {}, "stream broken"},
        {"split piece without its header", Frame(ePacketAutoSplitLarge, Filled(7)), true, {}, "No such Packet"},
        {"encrypted frame without a key", Frame(ePacketEncrypted, Filled(16)), true, {}, "cannot be decrypted"},
        {"encrypted frame of a partial block", Frame(ePacketEncrypted, Filled(10)), true, {}, "whole number of blocks"},
    };
}

class FrameParserCases : public ::testing::TestWithParam<bool> {};

// Every case fed whole and fed one byte per read: the same messages, the same verdict.
TEST_P(FrameParserCases, DeliversFramesOrBreaksTheStream)
{
    const bool byteByByte = GetParam();
    for (const ParserCase& c : ParserCases()) {
        SCOPED_TRACE(c.name);
        Tamsel::ScopedLogCapture log;
        auto service = MakeService(eProtocolTCP, false);
        RecordingManager manager;
        TestSession session(service.get(), manager);
        session.Open();

        bool ok = true;
        if (byteByByte) {
            for (std::size_t i = 0; i < c.wire.size() && ok; ++i)
                ok = session.Feed(Bytes{c.wire[i]});
        } else {
            ok = session.Feed(c.wire);
        }

        EXPECT_EQ(!ok, c.broken);
        std::vector<std::size_t> sizes;
        for (const Bytes& frame : manager.Last()->Received())
            sizes.push_back(frame.size());
        EXPECT_EQ(sizes, c.deliveredSizes);
        if (c.broken) {
            EXPECT_EQ(manager.Last()->Closes(), std::vector<std::uint8_t>{6});
            EXPECT_TRUE(log.Contains(c.logLine, "Network")) << c.logLine;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WholeAndByteByByte, FrameParserCases, ::testing::Bool());

TEST(FrameParserTest, IncompleteFrameStaysUnreadUntilItsBytesArrive)
{
    auto service = MakeService(eProtocolTCP, false);
    RecordingManager manager;
    TestSession session(service.get(), manager);
    session.Open();
    const Bytes wire = Frame(ePacketNormal, Filled(10));
    ASSERT_TRUE(session.Feed(Bytes(wire.begin(), wire.begin() + 5)));
    ASSERT_TRUE(session.Feed(Bytes(wire.begin() + 5, wire.end() - 1)));
    EXPECT_TRUE(manager.Last()->Received().empty());
    ASSERT_TRUE(session.Feed(Bytes{wire.back()}));
    EXPECT_EQ(manager.Last()->Received(), std::vector<Bytes>{wire});
    EXPECT_EQ(service->RecvMsgCount.Get(), 1u);
    EXPECT_EQ(service->RecvBytes.Get(), 16u);
}

TEST(FrameParserTest, NoHandlerOnPlainTcpClosesOnFirstBytes)
{
    Tamsel::ScopedLogCapture log;
    auto service = MakeService(eProtocolTCP, false);
    RecordingManager manager;
    manager.refuse = true;
    TestSession session(service.get(), manager);
    session.Open();
    EXPECT_TRUE(log.Contains("CreateLinkEventHandler failed! Test"));
    EXPECT_FALSE(session.Feed(Frame(ePacketNormal, Filled(1))));
    EXPECT_TRUE(log.Contains("_spLinkEventHandler is NULL!"));
    ASSERT_EQ(session.shutDowns.size(), 1u);
    EXPECT_EQ(session.shutDowns[0].first, 6);
}

TEST(FrameParserTest, RefusedMessagesRaiseTheWrongPacketCount)
{
    auto service = MakeService(eProtocolTCP, false);
    RecordingManager manager;
    TestSession session(service.get(), manager);
    session.Open();
    RecordingHandler& handler = *manager.Last();
    handler.acceptMessages = false;

    // The handler keeps the link: the next frame of the same read is handled as usual.
    ASSERT_TRUE(session.Feed(Concat({Frame(ePacketNormal, Filled(1)), Frame(ePacketNormal, Filled(2))})));
    EXPECT_EQ(handler.Received().size(), 2u);
    EXPECT_EQ(handler.WrongCounts(), (std::vector<std::uint32_t>{1, 2}));

    handler.keepAfterWrongPacket = false;
    EXPECT_FALSE(session.Feed(Frame(ePacketNormal, Filled(3))));
    EXPECT_EQ(handler.Closes(), std::vector<std::uint8_t>{6});
}

TEST(FrameParserTest, GatewayFirstLineIsConsumedOncePerLink)
{
    auto service = MakeService(eProtocolTCP, true);
    service->QQTGWString = "tgw_l7_forward\\r\\nHost: app.example:%1\\r\\n\\r\\n";
    RecordingManager manager;
    TestSession session(service.get(), manager);
    session.Open();

    const std::string line = "tgw_l7_forward\r\nHost: app.example:8116\r\n\r\n";
    const Bytes frame = Frame(ePacketNormal, Filled(4));
    Bytes wire(line.begin(), line.end());
    wire.insert(wire.end(), frame.begin(), frame.end());

    ASSERT_TRUE(session.Feed(Bytes(wire.begin(), wire.begin() + 10)));
    EXPECT_TRUE(manager.Last()->Received().empty());
    ASSERT_TRUE(session.Feed(Bytes(wire.begin() + 10, wire.end())));
    EXPECT_EQ(manager.Last()->Received(), std::vector<Bytes>{frame});

    // Later bytes of the same link are frames from their first byte.
    ASSERT_TRUE(session.Feed(frame));
    EXPECT_EQ(manager.Last()->Received().size(), 2u);
}

TEST(FrameParserTest, GatewayLineWithoutItsEndBreaksTheStream)
{
    Tamsel::ScopedLogCapture log;
    auto service = MakeService(eProtocolTCP, true);
    service->QQTGWString = "tgw:%0\\r\\n\\r\\n";
    RecordingManager manager;
    TestSession session(service.get(), manager);
    session.Open();
    EXPECT_FALSE(session.Feed(Frame(ePacketNormal, Filled(40))));
    EXPECT_TRUE(log.Contains("can not find TGW end."));

    service->QQTGWString = "no colon";
    TestSession other(service.get(), manager);
    other.Open();
    EXPECT_FALSE(other.Feed(Filled(40)));
    EXPECT_TRUE(log.Contains("TGW string format is wrong! Check the config.no colon"));
}

} // namespace
} // namespace Network::Testing
