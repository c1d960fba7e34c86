#include "engine/codec/StringCodec.h"
#include "engine/core/Exception.h"
#include "engine/log/MemoryLogListener.h"
#include "engine/packet/MsgEncoding.h"
#include "engine/packet/Packet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <malloc.h>
#include <functional>
#include <string>
#include <vector>

using namespace Tamsel;

namespace {

std::vector<std::uint8_t> Written(const Packet& packet)
{
    return {packet.GetBuffer(), packet.GetBuffer() + packet.GetSize()};
}

} // namespace

TEST(Packet, GoldenByteLayout)
{
    struct Case {
        const char* name;
        std::function<void(Packet&)> write;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Case> cases{
        {"int32", [](Packet& p) { p << std::int32_t(0x01020304); }, {0x04, 0x03, 0x02, 0x01}},
        {"negative int32", [](Packet& p) { p << std::int32_t(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"uint16", [](Packet& p) { p << std::uint16_t(0xBEEF); }, {0xEF, 0xBE}},
        {"int64", [](Packet& p) { p << std::int64_t(0x0102030405060708); },
         {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {"byte", [](Packet& p) { p << std::uint8_t(0x7F); }, {0x7F}},
        {"bools", [](Packet& p) { p << true << false; }, {0x01, 0x00}},
        {"string", [](Packet& p) { p << "abc"; }, {0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63}},
        {"empty string", [](Packet& p) { p << ""; }, {0x00, 0x00, 0x00, 0x00}},
        {"wide string", [](Packet& p) { p << u"ab\u4e2d"; },
         {0x06, 0x00, 0x00, 0x00, 0x61, 0x00, 0x62, 0x00, 0x2D, 0x4E}},
        {"empty nested", [](Packet& p) { p << Packet(0, true); }, {0x00, 0x00, 0x00, 0x00}},
        {"nested read to 2",
         [](Packet& p) {
             Packet inner;
             inner.writeInto("ABCDE", 5);
             inner.Skip(2);
             p << inner;
         },
         {0x05, 0x00, 0x00, 0x00, 'A', 'B', 'C', 'D', 'E', 0x02, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        Packet packet;
        c.write(packet);
        EXPECT_EQ(Written(packet), c.bytes) << c.name;
    }
}

TEST(Packet, ValuesReadBackInOrder)
{
    Packet packet;
    packet << std::int32_t(-7) << std::uint32_t(42) << std::int64_t(-1234567890123) << true << std::uint16_t(9)
           << "hello" << u"wide" << 2.5;
    std::int32_t a = 0;
    std::uint32_t b = 0;
    std::int64_t c = 0;
    bool d = false;
    std::uint16_t e = 0;
    String f;
    WString g;
    double h = 0;
    packet >> a >> b >> c >> d >> e >> f >> g >> h;
    EXPECT_EQ(a, -7);
    EXPECT_EQ(b, 42u);
    EXPECT_EQ(c, -1234567890123);
    EXPECT_TRUE(d);
    EXPECT_EQ(e, 9);
    EXPECT_EQ(f, "hello");
    EXPECT_EQ(g, u"wide");
    EXPECT_EQ(h, 2.5);
    EXPECT_EQ(packet.GetUnreadSize(), 0u);
}

TEST(Packet, CapacityTable)
{
    struct Case {
        std::uint32_t initial;
        std::vector<std::size_t> writes;
        std::uint32_t capacityBefore;
        std::uint32_t capacityAfter;
    };
    const std::vector<Case> cases{
        {0, {10}, 0, 256},
        {1000, {1000, 25}, 1024, 1280},
        {1000, {1024}, 1024, 1024},
        {1, {33}, 32, 288},
        {1024, {1024 * 1024}, 1024, 1024 * 1024},
    };
    for (const Case& c : cases) {
        Packet packet(c.initial, true);
        EXPECT_EQ(packet.GetCapacity(), c.capacityBefore) << c.initial;
        const std::vector<std::uint8_t> bytes(1024 * 1024, 0x5A);
        for (std::size_t n : c.writes)
            ASSERT_TRUE(packet.writeInto(bytes.data(), n));
        EXPECT_EQ(packet.GetCapacity(), c.capacityAfter) << c.initial;
    }
    Packet zeroed(1000, true);
    const std::vector<std::uint8_t> zeros(1024, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(zeroed.GetBuffer(), zeroed.GetBuffer() + 1024), zeros);
    EXPECT_EQ(Packet(0, true).GetBuffer(), nullptr);
}

TEST(Packet, FixedPacketRefusesToGrowWithALogLine)
{
    ScopedLogCapture capture;
    Packet packet(100, false);
    EXPECT_EQ(packet.GetCapacity(), 128u);
    const std::vector<std::uint8_t> bytes(129, 1);
    EXPECT_FALSE(packet.writeInto(bytes.data(), 129));
    EXPECT_EQ(packet.GetSize(), 0u);
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LOG_LEVEL_ERROR);
    EXPECT_EQ(lines[0].function, "Tamsel::Packet::writeInto");
    EXPECT_EQ(lines[0].message, "Failed! The Packet is NOT AllocChangeable!");
    EXPECT_TRUE(packet.writeInto(bytes.data(), 128));
}

// A record that does not fit a fixed packet must not leave its count behind without its body.
TEST(Packet, RecordsThatDoNotFitAFixedPacketLeaveItAsItWas)
{
    Packet inner;
    inner.writeInto("abcdef", 6);
    const struct {
        const char* name;
        std::function<void(Packet&)> write;
    } cases[] = {
        {"nested packet", [&inner](Packet& p) { p << inner; }},
        {"string", [](Packet& p) { p << "abcdefgh"; }},
        {"wide string", [](Packet& p) { p << u"abcd"; }},
    };
    for (const auto& c : cases) {
        ScopedLogCapture capture;
        Packet fixed(32, false);
        const std::vector<std::uint8_t> filler(24, 7);
        ASSERT_TRUE(fixed.writeInto(filler.data(), filler.size()));
        c.write(fixed);
        EXPECT_EQ(Written(fixed), filler) << c.name;
        EXPECT_TRUE(capture.Contains("Failed! The Packet is NOT AllocChangeable!")) << c.name;
    }
}

// The packet's own bytes are copied before growing frees them. With the C runtime's mapping
// threshold below the buffer's size, the freed buffer is unmapped at once and a read from it
// faults even without ASan.
TEST(Packet, WritingItsOwnBytesWhileGrowing)
{
    constexpr std::uint32_t kSize = 1u << 20;
    ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    Packet packet(kSize, true);
    for (std::uint32_t i = 0; i < kSize; ++i)
        packet.GetBuffer()[i] = static_cast<std::uint8_t>(i * 7 + 1);
    packet.CommitWrite(kSize);

    ASSERT_TRUE(packet.Append(packet));
    ASSERT_EQ(packet.GetSize(), 2 * kSize);
    EXPECT_EQ(packet.GetBuffer()[kSize - 1], static_cast<std::uint8_t>((kSize - 1) * 7 + 1));
    EXPECT_EQ(std::memcmp(packet.GetBuffer(), packet.GetBuffer() + kSize, kSize), 0);

    Packet small;
    small.writeInto("xyz", 3);
    small.Skip(1);
    small << small;
    EXPECT_EQ(Written(small), (std::vector<std::uint8_t>{'x', 'y', 'z', 3, 0, 0, 0, 'x', 'y', 'z', 1, 0, 0, 0}));
}

TEST(Packet, SizesBeyondThe32BitRangeFailInsteadOfLooping)
{
    ScopedLogCapture capture;
    Packet packet;
    const char byte = 0;
    // The count is refused before any byte is read, so one byte of source is enough.
    EXPECT_FALSE(packet.writeInto(&byte, std::size_t{1} << 33));
    EXPECT_EQ(packet.GetSize(), 0u);
    EXPECT_EQ(packet.GetCapacity(), 1024u);
    EXPECT_TRUE(capture.Contains("Failed!"));
}

TEST(Packet, ReadsPastTheEndThrowAndLeaveThePacketUnchanged)
{
    ScopedLogCapture capture;
    Packet packet;
    packet.writeInto("\x01\x02\x03", 3);
    std::int32_t value = 0;
    String text;
    EXPECT_THROW(packet >> value, RangeException);
    EXPECT_THROW(packet.Skip(4), RangeException);
    EXPECT_THROW(packet >> text, RangeException);
    EXPECT_EQ(packet.GetReadOffset(), 0u);
    EXPECT_THROW(packet.CommitWrite(packet.GetFreeSpace() + 1), RangeException);
    EXPECT_EQ(packet.GetSize(), 3u);
    EXPECT_TRUE(capture.Contains("Read exceeds the size of the buffer!"));
    EXPECT_TRUE(capture.Contains("Write exceeds the size of the buffer!"));

    // A string whose count exceeds what is left.
    Packet lying;
    lying << std::uint32_t(10) << "ab";
    EXPECT_THROW(lying >> text, RangeException);
    EXPECT_EQ(lying.GetReadOffset(), 0u);
}

TEST(Packet, NestedRoundTripKeepsContentAndReadPosition)
{
    Packet inner;
    inner.writeInto("ABCDE", 5);
    inner.Skip(2);
    inner.SetMessageId(77);
    Packet outer;
    outer << inner << std::int32_t(5);

    Packet back(16, true);
    back.SetMessageId(3);
    std::int32_t after = 0;
    outer >> back >> after;
    EXPECT_EQ(back.GetSize(), 5u);
    EXPECT_EQ(back.GetReadOffset(), 2u);
    EXPECT_EQ(back.GetMessageId(), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.GetBuffer()), 5), "ABCDE");
    EXPECT_EQ(after, 5);
}

TEST(Packet, HostileNestedLengthsAreRefusedBeforeAllocating)
{
    ScopedLogCapture capture;
    const std::vector<std::vector<std::uint8_t>> hostile{
        {0xFF, 0xFF, 0xFF, 0xFF, 'x'},                            // size far beyond the data
        {0x02, 0x00, 0x00, 0x00, 'a', 'b'},                       // read offset missing
        {0x02, 0x00, 0x00, 0x00, 'a', 'b', 0x03, 0x00, 0x00, 0x00},  // read offset beyond the size
    };
    for (const auto& bytes : hostile) {
        Packet outer;
        outer.writeInto(bytes.data(), bytes.size());
        Packet nested(64, true);
        nested.writeInto("keep", 4);
        EXPECT_THROW(outer >> nested, RangeException);
        EXPECT_EQ(outer.GetReadOffset(), 0u);
        EXPECT_EQ(nested.GetSize(), 4u) << "the target is untouched";
    }
}

TEST(Packet, Base64AndHexForms)
{
    Packet empty(0, true);
    EXPECT_EQ(empty.ToBase64(), Base64Encode("\0\0\0\0", 4));
    Packet fromEmpty;
    fromEmpty.SetMessageId(9);
    fromEmpty.FromBase64(empty.ToBase64());
    EXPECT_EQ(fromEmpty.GetSize(), 0u);
    EXPECT_EQ(fromEmpty.GetMessageId(), 0u);

    Packet record;
    record << std::int32_t(12) << "name" << std::int64_t(99);
    record.Skip(4);
    Packet decoded;
    decoded.FromBase64(record.ToBase64());
    EXPECT_EQ(Written(decoded), Written(record));
    EXPECT_EQ(decoded.GetReadOffset(), 4u);

    Packet fromHex;
    fromHex.FromHex(record.ToHex());
    EXPECT_EQ(Written(fromHex), Written(record));
    EXPECT_EQ(record.ToHex().substr(0, 8), "14000000");
}

TEST(Packet, CopiesTakeOnlyTheUnreadBytes)
{
    Packet packet;
    packet.writeInto("abcdef", 6);
    packet.Skip(3);
    packet.SetMessageId(5);
    Packet copy(packet);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.GetBuffer()), copy.GetSize()), "def");
    EXPECT_EQ(copy.GetReadOffset(), 0u);
    EXPECT_EQ(copy.GetCapacity(), 1024u);
    EXPECT_EQ(copy.GetMessageId(), 0u);
    Packet assigned(0, false);
    assigned = packet;
    EXPECT_EQ(assigned.GetSize(), 3u);
    EXPECT_TRUE(assigned.IsAllocChangeable());
}

TEST(Packet, BorrowedBytesStayAliveWithTheOwner)
{
    PacketPtr owner(new Packet);
    owner->writeInto("headerBODY", 10);
    Packet view(owner, owner->GetBuffer() + 6, 4);
    owner = PacketPtr();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.GetReadPtr()), view.GetUnreadSize()), "BODY");
    EXPECT_FALSE(view.IsAllocChangeable());
    ScopedLogCapture capture;
    EXPECT_FALSE(view.writeInto("x", 1));
}

TEST(Packet, BytesWithoutAnOwnerAreTheCallersAndNeverFreed)
{
    std::uint8_t bytes[16] = {5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o'};
    {
        Packet view(PacketPtr(), bytes, sizeof(bytes));
        String text;
        view >> text;
        EXPECT_EQ(text, "hello");
        EXPECT_FALSE(view.IsAllocChangeable());
    }
    EXPECT_EQ(bytes[4], 'h');
    Packet cleared(PacketPtr(), bytes, sizeof(bytes));
    cleared.Clear();
    EXPECT_EQ(cleared.GetBuffer(), nullptr);
}

TEST(Packet, PositionsAndMoves)
{
    Packet packet;
    packet.writeInto("0123456789", 10);
    EXPECT_FALSE(packet.SetReadPtr(packet.GetBuffer() + 11));
    EXPECT_TRUE(packet.SetReadPtr(packet.GetBuffer() + 10));
    packet.Reset(false);

    EXPECT_EQ(packet.WriteAt("AB", 2, 8), 10u);
    EXPECT_EQ(packet.WriteAt("AB", 2, 9), 0u);
    char two[2] = {};
    EXPECT_TRUE(packet.ReadAt(two, 2, 8));
    EXPECT_EQ(std::string(two, 2), "AB");
    EXPECT_FALSE(packet.ReadAt(two, 2, 9));

    Packet destination;
    EXPECT_TRUE(packet.MoveTo(destination, 4, true));
    EXPECT_EQ(destination.GetSize(), 4u);
    EXPECT_EQ(packet.GetReadOffset(), 0u);
    EXPECT_EQ(packet.GetSize(), 6u);
    EXPECT_FALSE(packet.MoveTo(destination, 100, false));
    EXPECT_EQ(destination.GetSize(), 10u);
    EXPECT_EQ(packet.GetUnreadSize(), 0u);
}

TEST(Packet, DumpHexMarksReadPositionAndWriteEnd)
{
    Packet packet(32, true);
    packet.writeInto("ABC", 3);
    const String expected = String("00000000h: >41 42 43<") + String(59 - 21, ' ') + "  ABC\n";
    EXPECT_EQ(packet.DumpHex(false), expected);

    packet.Skip(3);
    const String whole = packet.DumpHex(true);
    EXPECT_EQ(whole.substr(0, 23), "00000000h:  41 42 43|00");
    EXPECT_NE(whole.find("00000001h: "), String::npos);
    EXPECT_EQ(whole.find('<'), String::npos);
}

TEST(MsgEncoding, NamesAndContentTypes)
{
    EXPECT_EQ(ParseMsgEncoding("text/html"), 31u);
    EXPECT_EQ(ParseMsgEncoding("Text/Html"), 16u);
    EXPECT_EQ(ParseMsgEncoding("JSON"), 8u);
    EXPECT_EQ(ParseMsgEncoding("json"), 31u);
    EXPECT_STREQ(GetMsgEncodingName(16), "text/html");
    EXPECT_STREQ(GetMsgEncodingName(3), "Unknown");
    EXPECT_STREQ(GetMsgEncodingContentType(4), "application/xml");
    EXPECT_STREQ(GetMsgEncodingContentType(2), "application/octet-stream");
    EXPECT_STREQ(GetMsgEncodingContentType(99), "application/octet-stream");
}
