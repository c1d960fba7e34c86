#include "engine/text/Ansi.h"
#include "engine/text/GString.h"
#include "engine/text/Utf8.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

using namespace Tamsel;

namespace {

String Utf8Of(GString text) { return text.ToUTF8(); }

std::vector<std::u16string> Texts(const GStringList& items)
{
    std::vector<std::u16string> texts;
    for (const auto& item : items)
        texts.emplace_back(item.GetWString().begin(), item.GetWString().end());
    return texts;
}

// Decodes from a heap block of exactly the given bytes, so a read past the end shows under ASan.
WString DecodeExact(const std::string& bytes)
{
    std::unique_ptr<char[]> block(new char[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), block.get());
    return Utf8::Decode(block.get(), bytes.size());
}

// Compiles a locale source into a folder of its own with localedef. localedef complains about
// the categories the source leaves out and still writes the locale, so its status is not used.
bool CompileLocale(std::string source, std::string target)
{
    char program[] = "localedef";
    char force[] = "-c";
    char input[] = "-i";
    char* argv[] = {program, force, input, source.data(), target.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const bool started = posix_spawnp(&child, program, &quiet, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    return started && ::waitpid(child, &status, 0) == child && std::filesystem::exists(target + "/LC_NUMERIC");
}

// Makes a locale from a folder the process's number locale for the scope.
class DecimalCommaLocale {
public:
    DecimalCommaLocale(const std::string& folder, const char* name) : m_previous(std::setlocale(LC_NUMERIC, nullptr))
    {
        if (const char* path = std::getenv("LOCPATH"))
            m_previousPath = path;
        ::setenv("LOCPATH", folder.c_str(), 1);
        m_set = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    ~DecimalCommaLocale()
    {
        std::setlocale(LC_NUMERIC, m_previous.c_str());
        if (m_previousPath)
            ::setenv("LOCPATH", m_previousPath->c_str(), 1);
        else
            ::unsetenv("LOCPATH");
    }
    bool IsSet() const { return m_set; }

private:
    std::string m_previous;
    std::optional<std::string> m_previousPath;
    bool m_set = false;
};

} // namespace

TEST(GStringUtf8, EncodesAndDecodesUnitByUnit)
{
    EXPECT_EQ(Utf8Of(GString(u"\u00E9")), "\xC3\xA9");
    EXPECT_EQ(GString("\xC3\xA9", GString::ENCODING_UTF8), u"\u00E9");
    EXPECT_EQ(Utf8Of(GString(u"\u4E2D")), "\xE4\xB8\xAD");
    // A four-byte sequence keeps only the low 16 bits of its code point.
    EXPECT_EQ(GString("\xF0\x9F\x98\x80", GString::ENCODING_UTF8), u"\uF600");
    // Surrogates are encoded one by one.
    EXPECT_EQ(Utf8Of(GString(u"\xD83D")), "\xED\xA0\xBD");
    // A zero byte inside an engine string is a zero unit.
    EXPECT_EQ(GString(String("a\0b", 3), GString::ENCODING_UTF8).GetWString(), WString(u"a\0b", 3));
    EXPECT_TRUE(GString("text", 7).IsEmpty());
}

TEST(GStringUtf8, TruncatedSequencesStopAtTheEndOfTheInput)
{
    const struct {
        std::string bytes;
        std::u16string expected;
    } cases[] = {
        {"\xC3", u"\uFFFD"},
        {"a\xE4\xB8", u"a\uFFFD"},
        {"\xF0\x9F\x98", u"\uFFFD"},
        {"ok\xF0", u"ok\uFFFD"},
    };
    for (const auto& c : cases) {
        const WString decoded = DecodeExact(c.bytes);
        EXPECT_EQ(std::u16string(decoded.begin(), decoded.end()), c.expected) << c.bytes;
    }
}

TEST(GStringNarrow, EachFormIsConvertedFromTheCurrentText)
{
    // A lone surrogate has a UTF-8 form but no ANSI one, so the two forms differ.
    GString text(u"\xD800");
    EXPECT_STREQ(text.ToANSI(), "?");
    EXPECT_STREQ(text.ToUTF8(), "\xED\xA0\x80");
    EXPECT_STREQ(text.ToANSI(), "?");

    GString changed;
    EXPECT_STREQ(changed.ToUTF8(), "");
    changed.GetWString() = u"abc";
    EXPECT_STREQ(changed.ToUTF8(), "abc");
}

TEST(GStringNarrow, AnsiAssignmentKeepsTheTextWhenTheBytesAreInvalid)
{
    GString text(u"keep");
    text = "\xFF\xFE";
    EXPECT_EQ(text, u"keep");
    text = "new";
    EXPECT_EQ(text, u"new");
    EXPECT_TRUE(GString("\xFF", GString::ENCODING_ANSI).IsEmpty());
    // The narrow character is widened as a signed byte.
    EXPECT_EQ(GString('\xE9').CharAt(0), 0xFFE9);
}

TEST(GStringNarrow, AnsiDecodingRefusesCharactersBeyondUnicode)
{
    // glibc's UTF-8 locales read sequences up to 0x7FFFFFFF; none of them has a UTF-16 form.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    struct Case {
        std::string bytes;
        bool decoded;
        std::u16string expected;
    };
    const Case cases[] = {
        {"\xF4\x8F\xBF\xBF", true, u"\U0010FFFF"},
        {"a\xF0\x9F\x98\x80", true, u"a\U0001F600"},
        {"\xF4\x90\x80\x80", false, u""},
        {"a\xF9\x85\x85\x85\x85", false, u""},
        {"\xFD\xBF\xBF\xBF\xBF\xBF", false, u""},
    };
    for (const Case& c : cases) {
        WString out(u"kept");
        EXPECT_EQ(Ansi::Decode(c.bytes.data(), c.bytes.size(), out), c.decoded) << c.bytes;
        EXPECT_EQ(std::u16string(out.begin(), out.end()), c.decoded ? c.expected : u"kept") << c.bytes;
    }
    std::setlocale(LC_CTYPE, previous.c_str());
}

TEST(GString, MembersThatReadAndEdit)
{
    const GString abc(u"abc");
    EXPECT_EQ(abc.Left(10), u"abc");
    EXPECT_EQ(abc.Right(2), u"bc");
    EXPECT_EQ(abc.SubString(1, 100), u"bc");
    EXPECT_THROW(abc.SubString(4, 1), std::out_of_range);
    EXPECT_EQ(abc.CharAt(3), 0);

    GString mixed(u"aB\u00E9z");
    EXPECT_EQ(mixed.ToUpper(), 4u);
    EXPECT_EQ(mixed, u"AB\u00E9Z");
    mixed.ToLower();
    EXPECT_EQ(mixed, u"ab\u00E9z");

    GStringList items{GString(u"a"), GString(u"b"), GString(u"c")};
    EXPECT_EQ(GString(items, GString(u", ")), u"a, b, c");
    EXPECT_TRUE(GString(GStringList{}, GString(u",")).IsEmpty());
}

TEST(GString, FormatReplacesTheTextOnlyWithAResultThatFits)
{
    GString text(u"old");
    text.Format(u"%d-%ls", 42, L"x");
    EXPECT_EQ(text, u"42-x");
    text.Format(u"%2000d", 1);
    EXPECT_EQ(text, u"42-x");
    text.Format(u"");
    EXPECT_EQ(text, u"42-x");
}

TEST(GString, ComparisonIsByUnsignedUnitsWithPrefixesFirst)
{
    EXPECT_LT(GString(u"ab"), GString(u"abc"));
    EXPECT_LT(GString(u"z"), GString(u"\uFFFF"));
    EXPECT_EQ(GString(u"a") + u"b", u"ab");
    EXPECT_NE(GString(u"a"), GString(u"A"));
    EXPECT_GE(GString(u"b"), u"a");
}

TEST(GString, TrimAndSimplifyWhiteSpace)
{
    const struct {
        const char16_t* text;
        const char16_t* trimmed;
        bool trimChanged;
        const char16_t* simplified;
        bool simplifyChanged;
    } cases[] = {
        {u" a b ", u"a b", true, u"a b", true},
        {u"a b", u"a b", false, u"a b", false},
        {u"  a \t b  ", u"a \t b", true, u"a b", true},
        {u"a\tb", u"a\tb", false, u"a\tb", false},
        {u"   ", u"", true, u"", true},
        {u"a", u"a", false, u"a", false},
        {u"", u"", false, u"", false},
    };
    for (const auto& c : cases) {
        GString trimmed(c.text);
        EXPECT_EQ(trimmed.Trim(), c.trimChanged) << Utf8Of(GString(c.text));
        EXPECT_EQ(trimmed, c.trimmed);
        GString simplified(c.text);
        EXPECT_EQ(simplified.SimplifyWhiteSpace(), c.simplifyChanged) << Utf8Of(GString(c.text));
        EXPECT_EQ(simplified, c.simplified);
    }
}

TEST(GStringParse, IsNumberAndConversions)
{
    for (auto number : {u" -12", u"- 12", u"+3.25", u"12.5 ", u"7", u" 0.0  "})
        EXPECT_TRUE(GString(number).IsNumber()) << Utf8Of(GString(number));
    for (auto other : {u"12 ", u"12.", u".5", u"1e5", u"+", u"", u"1-", u"1.2.3"})
        EXPECT_FALSE(GString(other).IsNumber()) << Utf8Of(GString(other));

    std::int32_t value = 99;
    EXPECT_TRUE(GString(u"-7.9").ToInt(value));
    EXPECT_EQ(value, -7);
    EXPECT_TRUE(GString(u"- 12").ToInt(value));
    EXPECT_EQ(value, -12);
    EXPECT_TRUE(GString(u"99999999999").ToInt(value));
    EXPECT_EQ(value, std::numeric_limits<std::int32_t>::max());
    value = 5;
    EXPECT_FALSE(GString(u"x").ToInt(value));
    EXPECT_EQ(value, 5);

    const std::u16string manyDigits(400, u'9');
    EXPECT_TRUE(GString((u"-" + manyDigits).c_str()).ToInt(value));
    EXPECT_EQ(value, std::numeric_limits<std::int32_t>::min());

    float number = 0;
    EXPECT_TRUE(GString(u"+3.25").ToFloat(number));
    EXPECT_FLOAT_EQ(number, 3.25f);
    EXPECT_TRUE(GString(manyDigits.c_str()).ToFloat(number));
    EXPECT_EQ(number, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(GString((u"0." + std::u16string(400, u'0') + u"1").c_str()).ToFloat(number));
    EXPECT_EQ(number, 0.0f);
}

// The GUI toolkit may set a number locale with a decimal comma; numbers must read the same.
TEST(GStringParse, NumbersReadTheSameUnderADecimalCommaLocale)
{
    ScratchFolder folder;
    folder.Write("comma.src", "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3;3\n"
                              "END LC_NUMERIC\n");
    ASSERT_TRUE(CompileLocale(folder / "comma.src", folder / "comma"));
    const DecimalCommaLocale comma(folder.Dir(), "comma");
    ASSERT_TRUE(comma.IsSet());
    ASSERT_EQ(std::strtod("3.25", nullptr), 3.0) << "the C library reads a decimal comma now";

    float number = 0;
    std::int32_t value = 0;
    EXPECT_TRUE(GString(u"+3.25").ToFloat(number));
    EXPECT_FLOAT_EQ(number, 3.25f);
    EXPECT_TRUE(GString(u"- 7.9").ToInt(value));
    EXPECT_EQ(value, -7);
}

TEST(GStringParse, BoolCharAndAffixes)
{
    bool flag = false;
    EXPECT_TRUE(GString(u"ENABLE").ToBool(flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(GString(u"0").ToBool(flag));
    EXPECT_FALSE(flag);
    flag = true;
    EXPECT_FALSE(GString(u"yes").ToBool(flag));
    EXPECT_TRUE(flag);

    char16_t unit = 0;
    EXPECT_TRUE(GString(u"'x'").ToChar(unit));
    EXPECT_EQ(unit, u'x');
    EXPECT_FALSE(GString(u"''").ToChar(unit));
    EXPECT_FALSE(GString(u"xy").ToChar(unit));

    EXPECT_FALSE(GString(u"ab").EndsWith(GString(u"xab")));
    EXPECT_TRUE(GString(u"ab").EndsWith(GString()));
    EXPECT_TRUE(GString(u"abc").StartsWith(GString(u"ab")));
    EXPECT_FALSE(GString(u"abc").StartsWith(GString(u"b")));
}

TEST(GStringParse, ParseTupleTable)
{
    const struct {
        const char16_t* text;
        bool ok;
        std::vector<std::u16string> items;
    } cases[] = {
        {u"junk(1; 2 ,3)  ", true, {u"1", u"2", u"3"}},
        {u"(1,2) x", false, {u"1", u"2"}},
        {u"((1,2),3)", true, {u"(1,2)", u"3"}},
        {u"(a(b,c),d)", true, {u"a(b,c)", u"d"}},
        {u"((1,2) ,3)", false, {u"(1,2)"}},
        {u"(1,,2)", true, {u"1", u"2"}},
        {u"( )", false, {}},
        {u"()", false, {}},
        {u"(1,)", false, {u"1"}},
        {u"(1,2", false, {u"1"}},
    };
    for (const auto& c : cases) {
        GStringList items;
        EXPECT_EQ(GString(c.text).ParseTuple(items, GString(u",;"), GString(u"()")), c.ok)
            << Utf8Of(GString(c.text));
        EXPECT_EQ(Texts(items), c.items) << Utf8Of(GString(c.text));
    }
    GStringList items;
    EXPECT_FALSE(GString(u"(1)").ParseTuple(items, GString(), GString(u"()")));
    EXPECT_FALSE(GString(u"(1)").ParseTuple(items, GString(u","), GString(u"(")));
}

TEST(GStringParse, NumberListsAndKeyValues)
{
    std::int32_t a = 0, b = 0, c = 0;
    EXPECT_TRUE(GString(u"(1,2,3)").ToInt3(a, b, c));
    EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({1, 2, 3}));
    EXPECT_FALSE(GString(u"(1,2)").ToInt3(a, b, c));
    EXPECT_FALSE(GString(u"(1,2,3,4)").ToInt3(a, b, c));

    Vector<float> floats{9.0f};
    EXPECT_TRUE(GString(u"(0.5; -2, 3x)").ParseFloat3(floats));
    EXPECT_EQ(floats, Vector<float>({0.5f, -2.0f, 3.0f}));
    EXPECT_FALSE(GString(u"(1)").ParseFloat2(floats));
    EXPECT_TRUE(floats.empty());
    // An item that is not a number still counts; its value is 0.
    EXPECT_TRUE(GString(u"(x,1)").ParseFloat2(floats));
    EXPECT_EQ(floats, Vector<float>({0.0f, 1.0f}));

    GString value(u"unchanged");
    EXPECT_TRUE(GString(u"width=800").ParseKeyValue(GString(u"width"), value));
    EXPECT_EQ(value, u"800");
    for (auto bad : {u"width=", u"=800", u"a=b=c"})
        EXPECT_FALSE(GString(bad).ParseKeyValue(GString(u"width"), value)) << Utf8Of(GString(bad));
    EXPECT_FALSE(GString(u"width=800").ParseKeyValue(GString(u"Width"), value));
    EXPECT_EQ(value, u"800");
}

TEST(GStringParse, SplitPathAndSplit)
{
    GString directory(u"d"), name(u"n"), extension(u"e");
    EXPECT_TRUE(GString(u"data/res/help.html").SplitPath(directory, name, extension));
    EXPECT_EQ(directory, u"data/res/");
    EXPECT_EQ(name, u"help");
    EXPECT_EQ(extension, u"html");
    EXPECT_TRUE(GString(u"/x").SplitPath(directory, name, extension));
    EXPECT_TRUE(directory.IsEmpty());
    EXPECT_EQ(name, u"x");
    EXPECT_TRUE(extension.IsEmpty());
    EXPECT_TRUE(GString(u"a\\b.c").SplitPath(directory, name, extension));
    EXPECT_EQ(directory, u"a\\");
    EXPECT_FALSE(GString(u"file").SplitPath(directory, name, extension));
    EXPECT_FALSE(GString(u"dir/").SplitPath(directory, name, extension));
    EXPECT_EQ(name, u"b");

    const GString text(u"a,,b,");
    EXPECT_EQ(Texts(text.Split(GString(u","), true)), (std::vector<std::u16string>{u"a", u"", u"b", u""}));
    EXPECT_EQ(Texts(text.Split(GString(u","), false)), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_TRUE(GString().Split(GString(u","), true).empty());
    EXPECT_EQ(Texts(GString(u"a--b").SplitByString(GString(u"--"), false)),
              (std::vector<std::u16string>{u"a", u"b"}));
}
