#include "engine/config/FileConfig.h"
#include "engine/core/Exception.h"
#include "engine/log/MemoryLogListener.h"

#include "ScratchFolder.h"
#include "tests/platform/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tamsel;

namespace {

struct LoadedConfig {
    ScratchFolder folder;
    FileConfig config;
    std::string file = folder / "Quillfern.ini";

    explicit LoadedConfig(const std::string& bytes)
    {
        folder.Write("Quillfern.ini", bytes);
        EXPECT_TRUE(config.Load(file.c_str()));
    }
    std::string Saved()
    {
        config.Save();
        return ScratchFolder::Read(file);
    }
};

} // namespace

TEST(FileConfigParseLine, Table)
{
    const struct {
        const char* line;
        int kind;
        const char* name;
        const char* value;
    } cases[] = {
        {"", FileConfig::KIND_IGNORED, "", ""},
        {" \t ", FileConfig::KIND_IGNORED, "", ""},
        {"  # a comment", FileConfig::KIND_COMMENT, "# a comment", ""},
        {"key=value", FileConfig::KIND_VALUE, "key", "value"},
        {"key = value", FileConfig::KIND_VALUE, "key", "value"},
        {"key\t=\tvalue", FileConfig::KIND_VALUE, "key", "value"},
        {"key = value  ", FileConfig::KIND_VALUE, "key", "value  "},
        {"key = a # b", FileConfig::KIND_VALUE, "key", "a # b"},
        {"key =  ", FileConfig::KIND_VALUE, "key", ""},
        {"key = value\r", FileConfig::KIND_VALUE, "key", "value"},
        {"key#x = 1", FileConfig::KIND_VALUE, "key#x", "1"},
        {"key other", FileConfig::KIND_IGNORED, "", ""},
        {"[Log] ", FileConfig::KIND_IGNORED, "", ""},
        {"[Log]", FileConfig::KIND_SECTION, "[Log]", ""},
        {"  [Log]\r", FileConfig::KIND_SECTION, "[Log]", ""},
        {"Main", FileConfig::KIND_SECTION, "Main", ""},
    };
    for (const auto& c : cases) {
        String name, value;
        EXPECT_EQ(FileConfig::ParseLine(c.line, name, value), c.kind) << c.line;
        if (c.kind != FileConfig::KIND_IGNORED) {
            EXPECT_EQ(name, c.name) << c.line;
            EXPECT_EQ(value, c.value) << c.line;
        }
    }
}

TEST(FileConfig, GettersConvertAndLeaveTheDefaultWhenMissing)
{
    LoadedConfig loaded("[Main]\r\n"
                        "UsePkg = TRUE\r\n"
                        "One = 1\r\n"
                        "Count = -7x\r\n"
                        "Letters = abc\r\n"
                        "Ratio = 2.5 units\r\n"
                        "Name = Quill fern \r\n");
    FileConfig& config = loaded.config;
    bool flag = false;
    EXPECT_TRUE(config.GetBool("Main", "UsePkg", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(config.GetBool("Main", "One", flag));
    EXPECT_FALSE(flag);
    flag = true;
    EXPECT_FALSE(config.GetBool("Main", "Missing", flag));
    EXPECT_TRUE(flag);

    std::int32_t number = 42;
    EXPECT_TRUE(config.GetInt("Main", "Count", number));
    EXPECT_EQ(number, -7);
    EXPECT_TRUE(config.GetInt("Main", "Letters", number));
    EXPECT_EQ(number, 0);
    number = 42;
    EXPECT_FALSE(config.GetInt("Other", "Count", number));
    EXPECT_EQ(number, 42);

    float ratio = 0;
    EXPECT_TRUE(config.GetFloat("Main", "Ratio", ratio));
    EXPECT_FLOAT_EQ(ratio, 2.5f);

    String text = "default";
    EXPECT_TRUE(config.GetString("Main", "Name", text));
    EXPECT_EQ(text, "Quill fern ");
    EXPECT_FALSE(config.GetString("main", "Name", text));
    EXPECT_EQ(text, "Quill fern ");
}

TEST(FileConfig, LoadRules)
{
    // CR LF and LF files load alike; a header with a trailing blank is ignored, so its keys
    // belong to the section before it; a repeated section keeps its first lines only.
    for (const char* lineEnd : {"\n", "\r\n"}) {
        const std::string eol = lineEnd;
        LoadedConfig loaded("[A]" + eol + "x = 1" + eol + "[B] " + eol + "y = 2" + eol + "[A]" + eol + "x = 3" + eol +
                            "z = 4");
        String value;
        EXPECT_TRUE(loaded.config.GetString("A", "x", value));
        EXPECT_EQ(value, "1");
        EXPECT_TRUE(loaded.config.GetString("A", "y", value));
        EXPECT_FALSE(loaded.config.GetString("A", "z", value));
        EXPECT_FALSE(loaded.config.GetString("B", "y", value));
    }

    ScratchFolder folder;
    folder.Write("empty.ini", "");
    FileConfig config;
    EXPECT_TRUE(config.Load((folder / "empty.ini").c_str()));
    EXPECT_FALSE(config.IsReady());
    String value = "kept";
    EXPECT_FALSE(config.GetString("", "", value));
    EXPECT_EQ(value, "kept");
    EXPECT_FALSE(config.Load((folder / "missing.ini").c_str()));
}

TEST(FileConfig, OverlongLineIsCutAndReadingGoesOn)
{
    LoadedConfig loaded("[A]\nlong = " + std::string(5000, 'v') + "\nafter = 1\n");
    String value;
    ASSERT_TRUE(loaded.config.GetString("A", "long", value));
    EXPECT_EQ(value.size(), 2047u - 7u);
    EXPECT_TRUE(loaded.config.GetString("A", "after", value));
    EXPECT_EQ(value, "1");
}

TEST(FileConfig, SaveIsByteExact)
{
    LoadedConfig loaded("\xEF\xBB\xBF"
                        "top = 0\n"
                        "[Main]\n"
                        "   # keep me\n"
                        "UsePkg=false\n"
                        "Empty =\n"
                        "Stray words\n"
                        "[Log]\n"
                        "Level = 512\n");
    loaded.config.SetInt("Log", "Level", 256);
    loaded.config.SetBool("Main", "Added", true);
    loaded.config.SetFloat("New", "Ratio", 0.5f);
    EXPECT_EQ(loaded.Saved(), "\xEF\xBB\xBF"
                              "\r\n"
                              "top = 0\r\n"
                              "\r\n"
                              "[Log]\r\n"
                              "Level = 256\r\n"
                              "\r\n"
                              "[Main]\r\n"
                              "# keep me\r\n"
                              "UsePkg = false\r\n"
                              "Empty = \r\n"
                              "Added = True\r\n"
                              "\r\n"
                              "[New]\r\n"
                              "Ratio = 0.500000\r\n");

    LoadedConfig plain("[Main]\nx = 1\n[Main]\ny = 2\n");
    plain.config.SetInt("Extra", "Count", 5);
    EXPECT_EQ(plain.Saved(), "[Extra]\r\nCount = 5\r\n\r\n[Main]\r\nx = 1\r\n");
}

TEST(FileConfig, UnwritableFile)
{
    ScratchFolder folder;
    folder.Write("a.ini", "[SelfConfig]\nSaveChanges = true\n");
    const std::string file = folder / "a.ini";
    {
        FileConfig config;
        ASSERT_TRUE(config.Load(file.c_str()));
        config.SetInt("Main", "Value", 3);
    }
    EXPECT_EQ(ScratchFolder::Read(file), "[Main]\r\nValue = 3\r\n\r\n[SelfConfig]\r\nSaveChanges = true\r\n");

    // A folder in place of the file cannot be opened for writing, not even by root.
    ScopedLogCapture capture;
    auto config = std::make_unique<FileConfig>();
    ASSERT_TRUE(config->Load(file.c_str()));
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    EXPECT_THROW(config->Save(), WriteFileException);
    EXPECT_FALSE(config->IsReady());
    EXPECT_NO_THROW(config.reset());
    EXPECT_TRUE(capture.Contains("Failed to save config file!"));
    EXPECT_TRUE(capture.Contains("Is a directory"));
}

TEST(FileConfig, ASaveThatDoesNotFitLeavesTheOldFileWhole)
{
    LoadedConfig loaded("[Main]\nx = 1\n");
    loaded.config.SetString("Main", "Notes", String(4096, 'z'));
    {
        FileSizeLimit fullDisk(64);
        try {
            loaded.config.Save();
            ADD_FAILURE() << "the save did not fail";
        } catch (const WriteFileException& error) {
            EXPECT_EQ(error.message(), "Failed to save config file!: cannot write " + loaded.file + ": File too large");
        }
    }
    EXPECT_EQ(ScratchFolder::Read(loaded.file), "[Main]\nx = 1\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(loaded.folder.Dir()), {}), 1);
}
