#include "SessionTestSupport.h"

#include "engine/core/Clock.h"
#include "engine/log/MemoryLogListener.h"
#include "network/PacketLimits.h"
#include "protocol/FrameHeader.h"

#include <gtest/gtest.h>

#include <thread>

namespace Network::Testing {
namespace {

struct Link {
    std::unique_ptr<ServiceInfo> service;
    RecordingManager manager;
    std::unique_ptr<TestSession> session;

    explicit Link(ProtocolType protocol = eProtocolTCP, bool isServer = false)
        : service(MakeService(protocol, isServer)), session(std::make_unique<TestSession>(service.get(), manager))
    {
        session->Open();
    }
};

// The split header of a piece's frame: length, kind, index, total, number.
struct PieceHeader {
    std::uint32_t length;
    std::uint16_t kind;
    std::uint32_t index;
    std::uint16_t total;
    std::uint16_t number;
};

PieceHeader ReadPieceHeader(const Bytes& piece)
{
    Tamsel::PacketPtr packet = PacketOf(piece);
    PieceHeader header{};
    *packet >> header.length >> header.kind >> header.index >> header.total >> header.number;
    return header;
}

TEST(SessionSendTest, SendMsgStringWritesTheExactFrame)
{
    Link link;
    ASSERT_TRUE(link.session->SendMsgString("abc"));
    const Bytes expected = {0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                            0x00, 0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63};
    EXPECT_EQ(link.session->Written(), expected);
    EXPECT_EQ(link.service->SentMsgCount.Get(), 1u);
    EXPECT_EQ(link.service->SentBytes.Get(), 17u);
}

TEST(SessionSendTest, PacketUpToTheLimitIsOneFrame)
{
    Link link;
    Tamsel::PacketPtr packet = NormalFrame(MaxPacketSize - 6);
    const Bytes sent = UnreadBytes(*packet);
    ASSERT_TRUE(link.session->SendMsgPacket(packet));
    EXPECT_EQ(link.session->Writes(), std::vector<Bytes>{sent});
}

struct SplitCase {
    std::uint32_t packetSize;
    std::vector<std::uint32_t> pieceLengths;
};

class SplitRoundTrip : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitRoundTrip, PiecesCarryThePacketAndReassembleToIt)
{
    const SplitCase& c = GetParam();
    Link sender;
    Link receiver(eProtocolTCP, true);
    Tamsel::PacketPtr packet = NormalFrame(c.packetSize - 6, 3);
    const Bytes original = UnreadBytes(*packet);

    ASSERT_TRUE(sender.session->SendMsgPacket(packet));
    const std::vector<Bytes> pieces = sender.session->Writes();
    ASSERT_EQ(pieces.size(), c.pieceLengths.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const PieceHeader header = ReadPieceHeader(pieces[i]);
        EXPECT_EQ(header.length, c.pieceLengths[i] + 8);
        EXPECT_EQ(header.kind, ePacketAutoSplitLarge);
        EXPECT_EQ(header.total, pieces.size());
        EXPECT_EQ(header.number, i);
        EXPECT_LE(pieces[i].size(), MaxPacketSize - 64);
        ASSERT_TRUE(receiver.session->Feed(pieces[i]));
        EXPECT_EQ(receiver.manager.Last()->Received().size(), i + 1 == pieces.size() ? 1u : 0u);
    }
    ASSERT_EQ(receiver.manager.Last()->Received().size(), 1u);
    EXPECT_EQ(receiver.manager.Last()->Received()[0], original);
    EXPECT_TRUE(receiver.manager.Last()->WrongCounts().empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, SplitRoundTrip,
                         ::testing::Values(SplitCase{16385, {16306, 79}},
                                           SplitCase{40000, {16306, 16306, 7388}},
                                           SplitCase{1u << 20, [] {
                                                         std::vector<std::uint32_t> lengths(64, 16306);
                                                         lengths.push_back((1u << 20) - 64 * 16306);
                                                         return lengths;
                                                     }()}));

TEST(SessionSendTest, InterleavedSplitsOfTwoSendersBothArrive)
{
    Link sender;
    Link receiver(eProtocolTCP, true);
    Tamsel::PacketPtr first = NormalFrame(40000, 1);
    Tamsel::PacketPtr second = NormalFrame(20000, 2);
    const Bytes firstBytes = UnreadBytes(*first);
    const Bytes secondBytes = UnreadBytes(*second);
    ASSERT_TRUE(sender.session->SendMsgPacket(first));
    ASSERT_TRUE(sender.session->SendMsgPacket(second));
    const auto pieces = sender.session->Writes();
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_NE(ReadPieceHeader(pieces[0]).index, ReadPieceHeader(pieces[3]).index);

    // first#0, second#0, first#1, second#1, first#2
    for (std::size_t i : {0, 3, 1, 4, 2})
        ASSERT_TRUE(receiver.session->Feed(pieces[i]));
    EXPECT_EQ(receiver.manager.Last()->Received(), (std::vector<Bytes>{secondBytes, firstBytes}));
}

TEST(SessionSendTest, SendersOnTwoThreadsGetDistinctSplitIndexes)
{
    Link sender;
    Link receiver(eProtocolTCP, true);
    std::thread other([&] { sender.session->SendMsgPacket(NormalFrame(30000, 5)); });
    sender.session->SendMsgPacket(NormalFrame(30000, 6));
    other.join();
    ASSERT_TRUE(receiver.session->Feed(sender.session->Written()));
    EXPECT_EQ(receiver.manager.Last()->Received().size(), 2u);
}

Bytes Piece(std::uint32_t index, std::int16_t total, std::int16_t number, std::size_t size)
{
    Tamsel::PacketPtr payload(new Tamsel::Packet(1024, true));
    *payload << index << total << number;
    const Bytes bytes(size, 0x42);
    payload->writeInto(bytes.data(), bytes.size());
    return Frame(ePacketAutoSplitLarge, UnreadBytes(*payload));
}

TEST(SessionSendTest, PiecesOutOfOrderOrNotFromZeroAreWrong)
{
    Link receiver(eProtocolTCP, true);
    RecordingHandler& handler = *receiver.manager.Last();
    ASSERT_TRUE(receiver.session->Feed(Piece(9, 3, 0, 10)));
    ASSERT_TRUE(receiver.session->Feed(Piece(9, 3, 2, 10)));
    EXPECT_EQ(handler.WrongCounts(), std::vector<std::uint32_t>{1});
    // The record is gone: the rest of that series does not start at 0 either.
    ASSERT_TRUE(receiver.session->Feed(Piece(9, 3, 1, 10)));
    ASSERT_TRUE(receiver.session->Feed(Piece(10, 3, 1, 10)));
    EXPECT_EQ(handler.WrongCounts(), (std::vector<std::uint32_t>{1, 2, 3}));
    // Totals outside 2..1024, a number past the total, and a total that changes are refused too.
    ASSERT_TRUE(receiver.session->Feed(Piece(11, 1, 0, 10)));
    ASSERT_TRUE(receiver.session->Feed(Piece(12, 2000, 0, 10)));
    ASSERT_TRUE(receiver.session->Feed(Piece(13, -5, 0, 10)));
    ASSERT_TRUE(receiver.session->Feed(Piece(14, 3, 0, 10)));
    ASSERT_TRUE(receiver.session->Feed(Piece(14, 4, 1, 10)));
    EXPECT_EQ(handler.WrongCounts().size(), 7u);
    EXPECT_TRUE(handler.Received().empty());

    handler.keepAfterWrongPacket = false;
    EXPECT_FALSE(receiver.session->Feed(Piece(15, 3, 1, 10)));
    EXPECT_EQ(handler.Closes(), std::vector<std::uint8_t>{6});
}

// The pieces of one series that carry the joined bytes, chunk bytes a piece.
std::vector<Bytes> SeriesOf(std::uint32_t index, const Bytes& joined, std::size_t chunk)
{
    const auto total = static_cast<std::int16_t>((joined.size() + chunk - 1) / chunk);
    std::vector<Bytes> pieces;
    for (std::int16_t number = 0; number < total; ++number) {
        Tamsel::PacketPtr payload(new Tamsel::Packet(1024, true));
        *payload << index << total << number;
        const std::size_t start = static_cast<std::size_t>(number) * chunk;
        payload->writeInto(joined.data() + start, std::min(chunk, joined.size() - start));
        pieces.push_back(Frame(ePacketAutoSplitLarge, UnreadBytes(*payload)));
    }
    return pieces;
}

// A series joins to the sender's whole frame; anything else is refused before a handler sees it.
TEST(SessionSendTest, SeriesThatDoesNotJoinToOneWholeFrameBreaksTheStream)
{
    auto withLength = [](std::uint32_t length) {
        Bytes frame = Frame(ePacketNormal, Bytes(20000, 7));
        FrameHeader::WriteLength(frame.data(), length);
        return frame;
    };
    const struct {
        const char* name;
        Bytes joined;
        std::size_t chunk;
    } cases[] = {
        {"two 1-byte pieces", {1, 2}, 1},
        {"header counts fewer bytes", withLength(5), 16306},
        {"header counts more bytes", withLength(30000), 16306},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tamsel::ScopedLogCapture log;
        Link receiver(eProtocolTCP, true);
        const std::vector<Bytes> pieces = SeriesOf(4, c.joined, c.chunk);
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
            ASSERT_TRUE(receiver.session->Feed(pieces[i]));
        EXPECT_FALSE(receiver.session->Feed(pieces.back()));
        EXPECT_TRUE(receiver.manager.Last()->Received().empty());
        EXPECT_EQ(receiver.manager.Last()->Closes(), std::vector<std::uint8_t>{6});
        EXPECT_TRUE(log.Contains("split packet 4 is not one whole frame: " + std::to_string(c.joined.size()) + " bytes",
                                 "Network"));
    }
}

TEST(SessionSendTest, OpenSeriesPerSessionAreCapped)
{
    Link receiver(eProtocolTCP, true);
    const Bytes frame = Frame(ePacketNormal, Bytes(194, 0x42));
    for (std::uint32_t index = 0; index < SplitReassembler::kMaxOpenRecords; ++index)
        ASSERT_TRUE(receiver.session->Feed(SeriesOf(index, frame, 100)[0]));
    EXPECT_TRUE(receiver.manager.Last()->WrongCounts().empty());
    ASSERT_TRUE(receiver.session->Feed(SeriesOf(1000, frame, 100)[0]));
    EXPECT_EQ(receiver.manager.Last()->WrongCounts(), std::vector<std::uint32_t>{1});
    // Finishing an open series still works.
    ASSERT_TRUE(receiver.session->Feed(SeriesOf(0, frame, 100)[1]));
    EXPECT_EQ(receiver.manager.Last()->Received(), std::vector<Bytes>{frame});
}

TEST(SessionSendTest, StaleSeriesAreDropped)
{
    Tamsel::ManualClock clock;
    Tamsel::ScopedClock useClock(clock);
    SplitReassembler reassembler;
    Tamsel::PacketPtr completed;
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    ASSERT_EQ(reassembler.Add(1, 2, 0, bytes, 4, completed), SplitReassembler::EResult::ePending);
    clock.Advance(std::chrono::milliseconds(SplitReassembler::kIdleMs));
    ASSERT_EQ(reassembler.Add(2, 2, 0, bytes, 4, completed), SplitReassembler::EResult::ePending);
    EXPECT_EQ(reassembler.GetOpenRecordCount(), 1u);
    EXPECT_EQ(reassembler.GetBufferedBytes(), 4u);
    EXPECT_EQ(reassembler.Add(1, 2, 1, bytes, 4, completed), SplitReassembler::EResult::eWrong);
}

TEST(SessionSendTest, RefusedPieceFailsTheWholeSend)
{
    Link sender;
    sender.session->refuseWritesAfter = 1;
    EXPECT_FALSE(sender.session->SendMsgPacket(NormalFrame(40000)));
    EXPECT_EQ(sender.session->Writes().size(), 1u);
}

TEST(SessionSendTest, ProtocolsThatCannotCarryTheSend)
{
    Tamsel::ScopedLogCapture log;
    Link http(eProtocolHTTP);
    EXPECT_FALSE(http.session->SendMsgPacket(NormalFrame(4)));
    EXPECT_TRUE(log.Contains("This function does not support HTTP/HTTPS! "));
    Link raw(eProtocolTCPRaw);
    EXPECT_FALSE(raw.session->SendMsgPacket(NormalFrame(4)));
    EXPECT_TRUE(log.Contains("Use SendMsgBinaryRawTCP() for protocol TCPRaw "));
    EXPECT_FALSE(http.session->SendMsgBinaryRawTCP("x", 1));
    EXPECT_TRUE(log.Contains("SendMsgBinaryRawTCP() is only valid for TCP, TCPS and TCPRaw "));
    EXPECT_TRUE(raw.session->SendMsgBinaryRawTCP("xyz", 3));
    EXPECT_EQ(raw.session->Written(), (Bytes{'x', 'y', 'z'}));

    Link udp(eProtocolUDP);
    EXPECT_FALSE(udp.session->SendMsgPacket(NormalFrame(MaxPacketSize)));
    EXPECT_TRUE(log.Contains("packet size(16390) is too long, exceed the limit(16384) "));
}

TEST(SessionSendTest, UdpSendsPayloadsBare)
{
    Link udp(eProtocolUDP);
    ASSERT_TRUE(udp.session->SendMsgPacket(PacketOf(Frame(ePacketNormal, {1, 2, 3}))));
    ASSERT_TRUE(udp.session->SendMsgBinaryNoHeader("\x04\x05", 2));
    EXPECT_EQ(udp.session->Writes(), (std::vector<Bytes>{{1, 2, 3}, {4, 5}}));
    ASSERT_TRUE(udp.session->Feed({9, 8}));
    EXPECT_EQ(udp.manager.Last()->Received(), (std::vector<Bytes>{{9, 8}}));
}

TEST(SessionSendTest, NoHeaderSendAddsTheFrameHeader)
{
    Link tcp;
    ASSERT_TRUE(tcp.session->SendMsgBinaryNoHeader("\x07\x08\x09", 3));
    EXPECT_EQ(tcp.session->Written(), Frame(ePacketNormal, {7, 8, 9}));
    // A payload of exactly the limit still travels as one frame.
    tcp.session->ClearWrites();
    ASSERT_TRUE(tcp.session->SendMsgBinaryNoHeader(PacketOf(Bytes(MaxPacketSize, 1))));
    EXPECT_EQ(tcp.session->Writes().size(), 1u);
}

TEST(SessionSendTest, BroadcastMarksTheKindAndLeavesThePacketReusable)
{
    Link a;
    Link b(eProtocolTCPS);
    Tamsel::PacketPtr packet = PacketOf(Frame(ePacketNormal, {1, 2, 3}));
    ASSERT_TRUE(a.session->SendMsgPacketForBroadcast(packet));
    ASSERT_TRUE(b.session->SendMsgPacketForBroadcast(packet));
    const Bytes expected = Frame(ePacketBroadcast, {1, 2, 3});
    EXPECT_EQ(a.session->Written(), expected);
    EXPECT_EQ(b.session->Written(), expected);
}

TEST(SessionSendTest, ShutDownTakesEffectOnce)
{
    Tamsel::ScopedLogCapture log;
    Link link;
    link.session->ShutDown(0, true);
    link.session->ShutDown(4, true);
    EXPECT_EQ(link.manager.Last()->Closes(), std::vector<std::uint8_t>{0});
    EXPECT_TRUE(log.Contains("Local close actively!, handler "));
    EXPECT_TRUE(log.Contains("already ShutDown"));
    EXPECT_FALSE(link.session->SendMsgPacket(NormalFrame(4)));
    EXPECT_FALSE(link.session->SendMsgBinaryNoHeader("x", 1));
    EXPECT_FALSE(link.session->SendMsgBinaryRawTCP("x", 1));
    EXPECT_TRUE(log.Contains("session is shuting down"));
    EXPECT_TRUE(link.session->Writes().empty());
}

TEST(SessionSendTest, LinksCountInTheirService)
{
    auto service = MakeService(eProtocolTCP, true);
    service->MaxConnections = 2;
    RecordingManager manager;
    auto first = std::make_unique<TestSession>(service.get(), manager);
    EXPECT_FALSE(service->IsConnectionsExceeded());
    auto second = std::make_unique<TestSession>(service.get(), manager);
    EXPECT_TRUE(service->IsConnectionsExceeded());
    EXPECT_EQ(service->TotalConnections, 2);
    second.reset();
    EXPECT_FALSE(service->IsConnectionsExceeded());
    EXPECT_EQ(service->CurConnections, 1);
    service->MaxConnections = 0;
    EXPECT_FALSE(service->IsConnectionsExceeded());
}

} // namespace
} // namespace Network::Testing
