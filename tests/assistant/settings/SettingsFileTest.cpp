#include "assistant/settings/SettingsDefaults.h"
#include "assistant/settings/SettingsFile.h"

#include "tests/assistant/settings/ResetRecord.h"
#include "tests/platform/FileBytes.h"
#include "tests/platform/TempFolder.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace Ravelin;

std::int32_t IntAt(const std::string& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return static_cast<std::int32_t>(value);
}

std::string Header(const std::string& magic, std::int32_t version, std::int32_t length)
{
    std::string bytes(kSettingsHeaderBytes, '\0');
    std::memcpy(bytes.data(), magic.data(), std::min(magic.size(), kSettingsMagicBytes));
    for (int i = 0; i < 4; ++i) {
        bytes[64 + i] = static_cast<char>(static_cast<std::uint32_t>(version) >> (8 * i));
        bytes[68 + i] = static_cast<char>(static_cast<std::uint32_t>(length) >> (8 * i));
    }
    return bytes;
}

TEST(SettingsFile, SavedBytesHaveTheHeaderAndLoadBackEqual)
{
    TempFolder folder;
    SCOCSettings saved = ResetRecord();
    saved.version = kSettingsRecordVersion;
    saved.pickBuildings[2] = SBuildingPos{10, 20};
    std::string error;
    ASSERT_TRUE(WriteSettingsFile(folder / "a.coc", saved, error)) << error;

    const std::string bytes = ReadBytes(folder / "a.coc");
    ASSERT_GT(bytes.size(), kSettingsHeaderBytes);
    EXPECT_EQ(bytes.substr(0, 13), "COC_Quillfern");
    EXPECT_EQ(bytes.substr(13, 51), std::string(51, '\0'));
    EXPECT_EQ(IntAt(bytes, 64), 1);
    EXPECT_EQ(IntAt(bytes, 68), static_cast<std::int32_t>(bytes.size() - kSettingsHeaderBytes));
    EXPECT_EQ(bytes.substr(72, 16), R"({"SCOCSettings":)");
    EXPECT_EQ(bytes.back(), '}');

    SCOCSettings loaded;
    loaded.donate.donateSetting.push_back(SDonateInfo{eWitch}); // emptied by the load
    ASSERT_TRUE(ReadSettingsFile(folder / "a.coc", loaded));
    EXPECT_EQ(loaded, saved);
}

TEST(SettingsFile, HeaderChecks)
{
    TempFolder folder;
    const std::string body = R"({"SCOCSettings":{"randomWaitSeconds":4}})";
    const auto bodyLength = static_cast<std::int32_t>(body.size());
    struct Case {
        const char* name;
        std::string bytes;
        ESettingsFileError error;
        std::string detail;
    } cases[] = {
        {"short file", "COC_Quil", ESettingsFileError::eWrongFormat, "COC_Quil"},
        {"empty file", "", ESettingsFileError::eWrongFormat, ""},
        {"one letter more", Header("COC_QuillfernX", 1, bodyLength) + body, ESettingsFileError::eWrongFormat,
         "COC_QuillfernX"},
        {"magic without zero", Header(std::string(64, 'A'), 1, bodyLength) + body,
         ESettingsFileError::eWrongFormat, std::string(64, 'A')},
        {"version 3", Header("COC_Quillfern", 3, bodyLength) + body, ESettingsFileError::eWrongVersion, "3"},
        {"version 2", Header("COC_Quillfern", 2, bodyLength) + body, ESettingsFileError::eWrongVersion, "2"},
        {"version 2 without body", Header("COC_Quillfern", 2, 0), ESettingsFileError::eWrongVersion, "2"},
        {"length 0", Header("COC_Quillfern", 1, 0) + body, ESettingsFileError::eWrongLength, "0"},
        {"negative length", Header("COC_Quillfern", 1, -5) + body, ESettingsFileError::eWrongLength, "-5"},
        {"2 MiB + 1", Header("COC_Quillfern", 1, 2097153) + body, ESettingsFileError::eWrongLength, "2097153"},
        {"2 MiB, shorter file", Header("COC_Quillfern", 1, 2097152) + body, ESettingsFileError::eNone, ""},
        {"exact", Header("COC_Quillfern", 1, bodyLength) + body, ESettingsFileError::eNone, ""},
        // A body whose length the header does not give, cut where that length ends or ending before
        // it, is told by the two lengths, not by the parser's place of the cut.
        {"truncated body", Header("COC_Quillfern", 1, bodyLength) + body.substr(0, 20),
         ESettingsFileError::eWrongLength, "the header says the settings take 40 bytes, they take 20"},
        {"body lengthened by hand",
         Header("COC_Quillfern", 1, bodyLength) + R"({"SCOCSettings":{"randomWaitSeconds":40}})",
         ESettingsFileError::eWrongLength, "the header says the settings take 40 bytes, they take 41"},
        {"body of the header's length that does not parse",
         Header("COC_Quillfern", 1, bodyLength) + R"({"SCOCSettings";{"randomWaitSeconds":4}})",
         ESettingsFileError::eWrongJson, ""},
        {"mistyped body", Header("COC_Quillfern", 1, 26) + R"({"SCOCSettings":{"sys":1}})",
         ESettingsFileError::eWrongData, ""},
    };
    for (const Case& c : cases) {
        WriteBytes(folder / "f.coc", c.bytes);
        SCOCSettings read;
        const SSettingsFileResult result = ReadSettingsFile(folder / "f.coc", read);
        EXPECT_EQ(result.error, c.error) << c.name;
        if (!c.detail.empty() || c.error == ESettingsFileError::eWrongFormat) {
            EXPECT_EQ(result.detail, c.detail) << c.name;
        }
        if (c.error == ESettingsFileError::eNone) {
            EXPECT_EQ(read.randomWaitSeconds, 4) << c.name;
        }
    }
    SCOCSettings read;
    const SSettingsFileResult missing = ReadSettingsFile(folder / "none.coc", read);
    EXPECT_EQ(missing.error, ESettingsFileError::eCannotOpen);
    EXPECT_NE(missing.detail.find("none.coc"), std::string::npos);
}

TEST(SettingsFile, LoadFixUps)
{
    struct Case {
        std::int32_t version;
        std::int32_t wallLevel;
        std::int32_t elixirLevel;
        std::int32_t expectedElixirLevel;
    } cases[] = {
        {0, 5, 0, 3}, {0, 1, 7, 0}, {0, 2, 7, 0}, {0, INT32_MIN, 7, 0}, {3000, 5, 7, 7}, {3000, 5, -4, 0},
    };
    for (const Case& c : cases) {
        SCOCSettings s;
        s.version = c.version;
        s.upgrade.upgradeWallLevel = c.wallLevel;
        s.upgrade.upgradeWallLevelElixir = c.elixirLevel;
        ApplyLoadFixUps(s);
        EXPECT_EQ(s.upgrade.upgradeWallLevelElixir, c.expectedElixirLevel) << c.version << " " << c.wallLevel;
        EXPECT_EQ(s.version, kSettingsRecordVersion);
        EXPECT_EQ(s.donate.donateSetting, DefaultDonationRules());
    }
    SCOCSettings kept;
    kept.donate.donateSetting.assign(3, SDonateInfo{eGoblin});
    ApplyLoadFixUps(kept);
    EXPECT_EQ(kept.donate.donateSetting.size(), 3u);
}

} // namespace
