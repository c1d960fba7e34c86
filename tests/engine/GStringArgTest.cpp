#include "engine/text/GString.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tamsel;

TEST(GStringArgTest, EachCallFillsTheLowestNumberedPlaceholderOnce)
{
    struct SCase {
        const char* text;
        const char* first;
        std::uint16_t second;
        const char* filled;
    };
    const SCase cases[] = {
        // In the order of their numbers, not of their places.
        {"Host: %2 then %1", "10.0.0.1", 8116, "Host: 8116 then 10.0.0.1"},
        // Only the first occurrence; the next call takes the lowest number still there.
        {"%1:%2 and %1 again", "h", 7, "h:%2 and 7 again"},
        // The search is for the text: without a %1 the "%1" of a "%10" is filled.
        {"a%10b", "X", 5, "aX0b"},
        {"%0-%2", "z", 65535, "z-65535"},
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.text);
        GString text(row.text, GString::ENCODING_UTF8);
        EXPECT_TRUE(text.Arg(String(row.first)));
        if (std::string(row.text) != "a%10b") {
            EXPECT_TRUE(text.Arg(row.second));
        }
        EXPECT_EQ(std::string(text.ToUTF8()), row.filled);
    }
}

TEST(GStringArgTest, ATextWithoutPlaceholderStaysAsItWas)
{
    GString text("no placeholder: 100% and %x", GString::ENCODING_UTF8);
    EXPECT_FALSE(text.Arg(String("x")));
    EXPECT_FALSE(text.Arg(std::uint16_t{1}));
    EXPECT_EQ(std::string(text.ToUTF8()), "no placeholder: 100% and %x");
}
