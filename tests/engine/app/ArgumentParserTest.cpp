#include "engine/app/ArgumentParser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Tamsel;

namespace {

using Options = std::map<std::string, std::vector<std::string>>;

Options ParseAll(const std::vector<const char*>& words, std::int32_t& found)
{
    std::vector<const char*> argv{"program"};
    argv.insert(argv.end(), words.begin(), words.end());
    ArgumentParser parser;
    found = parser.Parse(static_cast<int>(argv.size()), argv.data());
    Options options;
    for (const char* word : argv) {
        if (!ArgumentParser::IsOption(word) || options.count(word))
            continue;
        for (std::int32_t i = 0; i < parser.GetOptionCount(word); ++i)
            options[word].push_back(std::string(parser.GetOption(word, i)));
    }
    return options;
}

} // namespace

TEST(ArgumentParserTest, WordsBecomeOptionsWithTheirValues)
{
    struct Case {
        std::vector<const char*> words;
        Options expected;
    };
    const Case cases[] = {
        {{"--config", "Game", "extra"}, {{"--config", {"Game", "extra"}}}},
        {{"--service"}, {{"--service", {""}}}},
        {{"--service", "--hideconsole"}, {{"--service", {""}}, {"--hideconsole", {""}}}},
        {{"-5", "--x"}, {{"--x", {""}}}},
        {{"stray", "--config", "Game"}, {{"--config", {"Game"}}}},
        {{"-a", "1", "-a", "2"}, {{"-a", {"2"}}}},
        {{"--level", "-3", "-", "-x"}, {{"--level", {"-3", "-"}}, {"-x", {""}}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::int32_t found = -1;
        const Options options = ParseAll(c.words, found);
        EXPECT_EQ(options, c.expected) << (c.words.empty() ? "" : c.words.front());
        EXPECT_EQ(found, static_cast<std::int32_t>(c.expected.size()));
    }
}

TEST(ArgumentParserTest, MissingOptionsAndIndexesAnswerEmptyOrDefault)
{
    const char* argv[] = {"program", "--config", "Game", "--service"};
    ArgumentParser parser;
    ASSERT_EQ(parser.Parse(4, argv), 2);
    EXPECT_TRUE(parser.HasOption("--service"));
    EXPECT_FALSE(parser.HasOption("--hideconsole"));
    EXPECT_EQ(parser.GetOptionCount("--hideconsole"), -1);
    EXPECT_EQ(parser.GetOption("--config", 1), "");
    EXPECT_EQ(parser.GetOption("--config", -1), "");
    EXPECT_EQ(parser.GetOption("--missing"), "");
    EXPECT_EQ(parser.GetOptionOr("--service", "start"), "start");
    EXPECT_EQ(parser.GetOptionOr("--config", "Other"), "Game");
    EXPECT_EQ(parser.GetOptionOr("--missing", ""), "");
    // A second parse starts afresh.
    const char* again[] = {"program", "--hideconsole"};
    EXPECT_EQ(parser.Parse(2, again), 1);
    EXPECT_FALSE(parser.HasOption("--config"));
}
