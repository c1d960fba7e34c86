#include "engine/text/StringUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tamsel;

namespace {

std::vector<std::string> Items(const StringVector& items) { return {items.begin(), items.end()}; }

// A heap block of exactly the text's length, without a terminating zero.
std::unique_ptr<char[]> ExactBlock(const std::string& text)
{
    std::unique_ptr<char[]> block(new char[text.size()]);
    std::copy(text.begin(), text.end(), block.get());
    return block;
}

// Matches with the pattern and the text in blocks of exactly their length, so that a read past
// either end shows under ASan.
bool MatchExact(const std::string& pattern, const std::string& text, bool ignoreCase = false)
{
    const auto patternBlock = ExactBlock(pattern);
    const auto textBlock = ExactBlock(text);
    return StringUtil::WildcardMatch(patternBlock.get(), pattern.size(), textBlock.get(), text.size(), ignoreCase);
}

} // namespace

TEST(StringUtil, SplitFlagsHaveOppositeSenses)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(Items(StringUtil::Split("a,,b,", ",", true)), (V{"a", "", "b", ""}));
    EXPECT_EQ(Items(StringUtil::Split("a,,b,", ",", false)), (V{"a", "b"}));
    EXPECT_EQ(Items(StringUtil::Split("a;b,c", ",;", false)), (V{"a", "b", "c"}));
    EXPECT_TRUE(StringUtil::Split("", ",", true).empty());
    EXPECT_EQ(Items(StringUtil::Split("abc", "", true)), (V{"abc"}));

    EXPECT_EQ(Items(StringUtil::SplitByString("a||b||", "||", true)), (V{"a", "b"}));
    EXPECT_EQ(Items(StringUtil::SplitByString("a||b||", "||", false)), (V{"a", "b", ""}));
    EXPECT_EQ(Items(StringUtil::SplitByString("||a", "||", false)), (V{"", "a"}));
    EXPECT_EQ(Items(StringUtil::SplitByString("a|b", "||", false)), (V{"a|b"}));
}

TEST(StringUtil, JoinTrimAndSimplify)
{
    EXPECT_EQ(StringUtil::Join({}, ", "), "");
    EXPECT_EQ(StringUtil::Join({"a", "b"}, ", "), "a, b");

    String text = "xxx";
    StringUtil::Trim(text, "x");
    EXPECT_EQ(text, "xxx");
    text = " \tab c\r\n";
    StringUtil::Trim(text, " \t\r\n");
    EXPECT_EQ(text, "ab c");
    text = "--a--";
    StringUtil::TrimLeft(text, "-");
    EXPECT_EQ(text, "a--");
    StringUtil::TrimRight(text, "-");
    EXPECT_EQ(text, "a");

    text = "  a \t b  ";
    EXPECT_TRUE(StringUtil::SimplifyWhiteSpace(text));
    EXPECT_EQ(text, "a b");
    text = "a\tb";
    EXPECT_FALSE(StringUtil::SimplifyWhiteSpace(text));
    EXPECT_EQ(text, "a\tb");
}

TEST(StringUtil, ConversionsRoundTrip)
{
    const String utf8 = "caf\xC3\xA9 \xE4\xB8\xAD";
    WString wide;
    StringUtil::Utf8ToWide(utf8, wide);
    EXPECT_EQ(wide, WString(u"caf\u00E9 \u4E2D"));
    String back;
    StringUtil::WideToUtf8(wide, back);
    EXPECT_EQ(back, utf8);
    // The narrow encoding of this machine's locale.
    StringUtil::WideToAnsi(WString(u"plain"), back);
    EXPECT_EQ(back, "plain");
    StringUtil::AnsiToWide("plain", wide);
    EXPECT_EQ(wide, WString(u"plain"));
    EXPECT_EQ(StringUtil::Utf8ToAnsi(StringUtil::AnsiToUtf8("abc")), "abc");
}

TEST(StringUtil, WildcardMatchTable)
{
    const struct {
        const char* pattern;
        const char* text;
        bool ignoreCase;
        bool matches;
    } cases[] = {
        {"*", "", false, true},
        {"", "", false, true},
        {"", "a", false, false},
        {"a*", "a", false, true},
        {"a**", "a", false, true},
        {"*.bak", "a.bak", false, true},
        {"*.bak", "a.bak2", false, false},
        {"*a*b", "xaxxb", false, true},
        {"*a*b", "xaxxbc", false, false},
        {"?", "", false, false},
        {"??", "ab", false, true},
        {"[^a]", "", false, false},
        {"[^a]", "b", false, true},
        {"[^a]", "a", false, false},
        {"[A-C]x", "bX", true, true},
        {"[A-C]x", "bX", false, false},
        {"[C-A]", "B", false, true},
        {"[^0-9]*", "x1", false, true},
        {"[^0-9]*", "1x", false, false},
        {"\\*", "*", false, true},
        {"\\*", "a", false, false},
        {"a\\", "a\\", false, true},
        {"[\\]]", "]", false, true},
        {"[\\A]", "a", true, false},
        {"[ab", "b", false, true},
        {"*.PNG", "shot.png", true, true},
        {"*.PNG", "shot.png", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtil::WildcardMatch(c.pattern, c.text, c.ignoreCase), c.matches)
            << c.pattern << " vs " << c.text;
}

TEST(StringUtil, WildcardMatchNeverReadsPastThePattern)
{
    EXPECT_TRUE(MatchExact("[a\\", "a"));
    EXPECT_TRUE(MatchExact("[a\\", "\\"));
    EXPECT_FALSE(MatchExact("[a\\", "b"));
    EXPECT_TRUE(MatchExact("[a-", "a"));
    EXPECT_TRUE(MatchExact("x\\", "x\\"));
    EXPECT_FALSE(MatchExact("*[", "x[")); // a set without members matches nothing
    EXPECT_FALSE(MatchExact("[", ""));
}
