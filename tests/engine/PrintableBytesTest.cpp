#include "engine/text/PrintableBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableBytes, ControlsInvisibleCharactersAndWhatIsNoCharacterBecomeEscapes)
{
    const struct {
        const char* what;
        std::string bytes;
        std::string printable;
    } cases[] = {
        {"printable ASCII", "COC_Other.coc", "COC_Other.coc"},
        {"a terminal's colour and a control byte", "my\033[31mred\001.coc", "my\\x1b[31mred\\x01.coc"},
        {"the backslash that escapes start with, DEL, a line feed", "a\\b\x7f\n", "a\\x5cb\\x7f\\x0a"},
        {"Chinese", "\xe8\xae\xbe\xe7\xbd\xae.coc", "\xe8\xae\xbe\xe7\xbd\xae.coc"},
        {"a two- and a four-byte character", "\xc3\xa9\xf0\x9f\x98\x80", "\xc3\xa9\xf0\x9f\x98\x80"},
        {"a C1 control (CSI)", "\xc2\x9b" "31m", "\\xc2\\x9b31m"},
        {"a byte that leads nothing", "\xff", "\\xff"},
        {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"a character cut off", "a\xe8\xae", "a\\xe8\\xae"},
        {"a character cut by another byte", "\xe8" "a\xbe", "\\xe8a\\xbe"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"a right-to-left override", "a\xe2\x80\xaegnp.exe", "a\\xe2\\x80\\xaegnp.exe"},
        {"a left-to-right isolate and its end", "\xe2\x81\xa6x\xe2\x81\xa9", "\\xe2\\x81\\xa6x\\xe2\\x81\\xa9"},
        {"the line separator", "one\xe2\x80\xa8two", "one\\xe2\\x80\\xa8two"},
        {"the paragraph separator", "\xe2\x80\xa9", "\\xe2\\x80\\xa9"},
        {"a zero-width space", "ad\xe2\x80\x8bmin", "ad\\xe2\\x80\\x8bmin"},
        {"a byte-order mark", "\xef\xbb\xbf.coc", "\\xef\\xbb\\xbf.coc"},
        {"a soft hyphen, the lowest format character", "\xc2\xad", "\\xc2\\xad"},
        {"a language tag, the highest", "\xf3\xa0\x81\xbf", "\\xf3\\xa0\\x81\\xbf"},
        {"the visible neighbours of the separators and controls", "\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xb0",
         "\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xb0"},
        {"nothing", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tamsel::PrintableBytes(c.bytes), c.printable) << c.what;
}

} // namespace
