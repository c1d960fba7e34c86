#include "engine/codec/CompactTime.h"
#include "engine/codec/Compression.h"
#include "engine/codec/Digest.h"
#include "engine/codec/StringCodec.h"
#include "engine/log/MemoryLogListener.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Tamsel;

namespace {

std::string Std(const String& text)
{
    return std::string(text.data(), text.size());
}

std::string Encode64(std::string_view text)
{
    return Std(Base64Encode(text.data(), text.size()));
}

} // namespace

TEST(StringCodec, Base64Rfc4648Vectors)
{
    const std::map<std::string, std::string> vectors{
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Encode64(plain), encoded) << plain;
        EXPECT_EQ(Std(Base64Decode(encoded)), plain) << encoded;
    }
    const std::string allBytes = [] {
        std::string bytes;
        for (int i = 0; i < 256; ++i)
            bytes += static_cast<char>(i);
        return bytes;
    }();
    EXPECT_EQ(Std(Base64Decode(Encode64(allBytes))), allBytes);
}

TEST(StringCodec, Base64DecodeStopsAtTheFirstCharacterOutsideTheAlphabet)
{
    const std::map<std::string, std::string> cases{
        {"Zm9v Zm9v", "foo"},        // a blank ends it
        {"Zm9vYg", "foob"},          // padding may be missing
        {"Zm9vY", "foo"},            // one leftover character adds nothing
        {"Zm9v\r\nYmFy", "foo"},     // line breaks end it too
        {"Zm9v\xC3\xA9Zm9v", "foo"}, // bytes above 0x7F end it whatever the locale
        {"Zm=9v", "f"},
    };
    for (const auto& [text, decoded] : cases)
        EXPECT_EQ(Std(Base64Decode(text)), decoded) << text;
}

TEST(StringCodec, QuotedPrintable)
{
    EXPECT_EQ(QuotedPrintableEncode("ab", 2), "=61=62");
    EXPECT_EQ(QuotedPrintableEncode("\n\xFF", 2), "=0A=FF");
    const std::map<std::string, std::string> decodes{
        {"a=3Db", "a=b"}, {"=4a", "J"}, {"=G1", "=G1"}, {"x=", "x="}, {"x=4", "x=4"}, {"=\r\n", "=\r\n"},
    };
    for (const auto& [text, decoded] : decodes)
        EXPECT_EQ(Std(QuotedPrintableDecode(text)), decoded) << text;
}

TEST(StringCodec, HexIsStrictUpperCase)
{
    EXPECT_EQ(HexEncode("\x01\xAB\xFF", 3), "01ABFF");
    EXPECT_EQ(HexDecode("4142"), "AB");
    EXPECT_EQ(HexDecode("414"), "");
    EXPECT_EQ(HexDecode("4a42"), "");
    EXPECT_EQ(HexDecode("41G2"), "");
    EXPECT_EQ(HexDecode(""), "");
}

TEST(StringCodec, HexDumpLines)
{
    const String three = HexDump("AB\n", 3);
    EXPECT_EQ(three, String("00000000h:  41 42 0A") + String(39, ' ') + "  AB.\n");
    const std::string sixteen(16, 'x');
    EXPECT_EQ(HexDump(sixteen.data(), 16).size(), 59u + 2 + 16 + 1);
    const std::string seventeen(17, 'x');
    const String two = HexDump(seventeen.data(), 17);
    EXPECT_EQ(two.substr(78, 11), "00000001h: ");
    EXPECT_EQ(two.size(), 78u + 59 + 2 + 1 + 1);
    EXPECT_EQ(HexDump("x", 0), "");
    EXPECT_EQ(HexDump("x", -1), "");
}

TEST(Digest, KnownAnswers)
{
    EXPECT_EQ(GetMD5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(GetMD5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(GetMD5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(GetSha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(GetSha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // RFC 4231 test case 2, and a key longer than the block (test case 6).
    EXPECT_EQ(GetHmacSha256Hex("Jefe", "what do ya want for nothing?"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(GetHmacSha256Hex(std::string(131, '\xAA'), "Test Using Larger Than Block-Size Key - Hash Key First"),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(CompactTime, CalendarQuirksTable)
{
    struct Case {
        const char* text;
        std::int32_t value;
        const char* readsBack;
    };
    const std::vector<Case> cases{
        {"2015-6-10 12:30:5", 15 * 31104000 + 6 * 2592000 + 10 * 86400 + 12 * 3600 + 30 * 60 + 5,
         "2015-6-10 12:30:5"},
        {"2000-1-1 0:0:0", 2592000 + 86400, "2000-1-1 0:0:0"},
        {"2014-12-5 0:0:0", 15 * 31104000 + 5 * 86400, "2015-0-5 0:0:0"},
        {"2015-6-30 0:0:0", 15 * 31104000 + 7 * 2592000, "2015-7-0 0:0:0"},
        {"2068-12-15 3:14:7", 2147483647, "2069-0-15 3:14:7"},
        {"", 0, "2000-0-0 0:0:0"},
    };
    for (const Case& c : cases) {
        const CompactTime time{std::string_view(c.text)};
        EXPECT_EQ(time.GetValue(), c.value) << c.text;
        EXPECT_EQ(time.ToString(), c.readsBack) << c.text;
    }
    EXPECT_EQ(CompactTime(std::string_view("2015-6-31 0:0:0")).GetValue(),
              CompactTime(std::string_view("2015-7-1 0:0:0")).GetValue());
    EXPECT_EQ(CompactTime(15, 6, 10, 12, 30, 5).GetValue(), CompactTime(std::string_view("2015-6-10 12:30:5")).GetValue());
}

TEST(Compression, ZlibRoundTripAndFailures)
{
    ScopedLogCapture capture;
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "DataTable entry " + std::to_string(i % 7) + ";";
    const auto* source = reinterpret_cast<const unsigned char*>(text.data());

    std::vector<unsigned char> packed(text.size() + 64);
    std::size_t packedLength = packed.size();
    ASSERT_TRUE(Zlib_Compress(packed.data(), packedLength, source, text.size()));
    EXPECT_LT(packedLength, text.size());

    std::vector<unsigned char> unpacked(text.size());
    std::size_t unpackedLength = unpacked.size();
    ASSERT_TRUE(Zlib_Uncompress(unpacked.data(), unpackedLength, packed.data(), packedLength));
    EXPECT_EQ(std::string(unpacked.begin(), unpacked.begin() + unpackedLength), text);
    EXPECT_EQ(capture.Count(), 0u);

    std::size_t tooSmall = 10;
    EXPECT_FALSE(Zlib_Uncompress(unpacked.data(), tooSmall, packed.data(), packedLength));
    std::vector<unsigned char> corrupt(packed.begin(), packed.begin() + packedLength);
    corrupt[packedLength / 2] ^= 0xFF;
    corrupt[2] ^= 0x55;
    std::size_t room = unpacked.size();
    EXPECT_FALSE(Zlib_Uncompress(unpacked.data(), room, corrupt.data(), corrupt.size()));

    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].function, "Tamsel::Zlib_Uncompress");
    EXPECT_EQ(lines[0].level, LOG_LEVEL_ERROR);
    EXPECT_EQ(lines[0].message, "not enough room in the output buffer");
    EXPECT_EQ(lines[1].message, "the input data was corrupted or incomplete");
}

TEST(Compression, LzmaRoundTripAndFailures)
{
    ScopedLogCapture capture;
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += "template " + std::to_string(i % 11) + " ";
    const auto* source = reinterpret_cast<const unsigned char*>(text.data());

    std::vector<unsigned char> packed(text.size() + 1024);
    std::size_t packedLength = packed.size();
    unsigned char properties[5];
    std::size_t propertiesSize = sizeof(properties);
    ASSERT_TRUE(Lzma_Compress(packed.data(), packedLength, source, text.size(), properties, propertiesSize, 5,
                              1 << 16, 3, 0, 2, 32));
    EXPECT_EQ(propertiesSize, 5u);
    EXPECT_LT(packedLength, text.size());

    std::vector<unsigned char> unpacked(text.size());
    std::size_t unpackedLength = unpacked.size();
    std::size_t consumed = packedLength;
    ASSERT_TRUE(Lzma_Uncompress(unpacked.data(), unpackedLength, packed.data(), consumed, properties, propertiesSize));
    EXPECT_EQ(std::string(unpacked.begin(), unpacked.begin() + unpackedLength), text);
    EXPECT_EQ(capture.Count(), 0u);

    std::size_t room = unpacked.size();
    std::size_t truncated = packedLength / 2;
    EXPECT_FALSE(Lzma_Uncompress(unpacked.data(), room, packed.data(), truncated, properties, propertiesSize));
    std::size_t tooSmall = 10;
    consumed = packedLength;
    EXPECT_FALSE(Lzma_Uncompress(unpacked.data(), tooSmall, packed.data(), consumed, properties, propertiesSize));
    room = unpacked.size();
    consumed = packedLength;
    EXPECT_FALSE(Lzma_Uncompress(unpacked.data(), room, packed.data(), consumed, properties, 2));
    std::size_t noRoom = 8;
    EXPECT_FALSE(Lzma_Compress(packed.data(), noRoom, source, text.size(), properties, propertiesSize, 5, 1 << 16, 3,
                               0, 2, 32));

    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].function, "Tamsel::Lzma_Uncompress");
    EXPECT_EQ(lines[0].message, "buffer too small");
    EXPECT_EQ(lines[1].function, "Tamsel::Lzma_Uncompress");
    EXPECT_EQ(lines[1].message, "buffer too small");
    EXPECT_EQ(lines[2].message, "unsupported");
    EXPECT_EQ(lines[3].function, "Tamsel::Lzma_Compress");
    EXPECT_EQ(lines[3].message, "buffer too small");
}
