#include "assistant/settings/ApplicationServices.h"
#include "assistant/settings/SettingsFile.h"

#include "engine/io/FileManager.h"
#include "engine/log/MemoryLogListener.h"
#include "engine/text/StringUtil.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "platform/registry/RegKey.h"
#include "platform/skin/Skin.h"
#include "tests/assistant/settings/FileStepRecording.h"
#include "tests/assistant/settings/ResetRecord.h"
#include "tests/platform/FileBytes.h"
#include "tests/platform/FileSizeLimit.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>
#include <array>
#include <optional>
#include <thread>

namespace {

using namespace Ravelin;

Tamsel::WString Wide(const std::string& text)
{
    Tamsel::WString wide;
    Tamsel::StringUtil::Utf8ToWide(Tamsel::String(text.begin(), text.end()), wide);
    return wide;
}

Tamsel::WString Wide(const std::filesystem::path& path) { return Wide(path.string()); }

class ApplicationServicesTest : public ::testing::Test {
protected:
    std::string SavedFileValue()
    {
        std::string value;
        Platform::RegKey(Platform::HKEY_CURRENT_USER, kProgramRegistryKey, registry).QueryValue("SaveFile", value);
        return value;
    }

    // A settings file with the given body behind a correct header.
    std::filesystem::path FileWithBody(const std::string& name, const std::string& body)
    {
        std::string bytes = BuildSettingsFile(SCOCSettings{}).substr(0, kSettingsHeaderBytes);
        const auto length = static_cast<std::uint32_t>(body.size());
        for (int i = 0; i < 4; ++i)
            bytes[68 + i] = static_cast<char>(length >> (8 * i));
        WriteBytes(folder / name, bytes + body);
        return folder / name;
    }

    TempFolder folder;
    Platform::MemoryRegistryStore registry;
    Platform::ScopedRegistry scopedRegistry{registry};
    Tamsel::ScopedLogCapture log;
    ApplicationServices app;
};

TEST_F(ApplicationServicesTest, StartsWithDefaultsAndTheDefaultFile)
{
    EXPECT_EQ(ApplicationServices::getSingletonPtr(), &app);
    EXPECT_EQ(app.settings, SCOCSettings{});
    EXPECT_EQ(app.settingsPath, u"default.coc");
    EXPECT_TRUE(app.settingsPathChosen);
    EXPECT_TRUE(app.settingsModified);
    ASSERT_EQ(app.troopKeys.size(), 16u);
    ASSERT_EQ(app.troopNames.size(), 16u);
    EXPECT_EQ(app.troopKeys[eBarbarian], "barbarian");
    EXPECT_EQ(app.troopKeys[eWallBreaker], "wallbreaker");
    EXPECT_EQ(app.troopKeys[ePEKKA], "PEKKA");
    EXPECT_EQ(app.troopKeys[eLavaHound], "lavahound");
    EXPECT_EQ(app.troopNames[eHogRider], "Hog Rider");
    EXPECT_EQ(app.troopNames[eLavaHound], "Lava Hound");
}

TEST_F(ApplicationServicesTest, ResetRunsUnderTheReentrantMutex)
{
    std::unique_lock held(app.settingsMutex);
    app.ResetSettings();
    EXPECT_EQ(app.settings, ResetRecord());
    app.ResetTuneParams(true);
    EXPECT_EQ(app.settings.tune.policies.at(7).troop, eBarbarian);

    // Another thread waits for the mutex rather than seeing the record change under it.
    bool copied = false;
    std::thread robot([&] {
        app.CopySettings();
        copied = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(copied);
    held.unlock();
    robot.join();
    EXPECT_TRUE(copied);
}

TEST_F(ApplicationServicesTest, SaveAndLoadRememberTheFile)
{
    app.ResetSettings();
    app.settings.randomWaitSeconds = 42;
    const auto file = folder / "mine.coc";
    ASSERT_TRUE(app.SaveUserSettings(Wide(file)));
    EXPECT_EQ(app.settings.version, 3000);
    EXPECT_EQ(app.settingsPath, Wide(file));
    EXPECT_FALSE(app.settingsModified);
    EXPECT_EQ(SavedFileValue(), file.string());
    const SCOCSettings saved = app.settings;

    ApplicationServices other;
    other.settingsModified = true;
    other.settingsPathChosen = false;
    ASSERT_TRUE(other.LoadUserSettings(Wide(file), false));
    EXPECT_EQ(other.settings, saved);
    EXPECT_EQ(other.settingsPath, u"default.coc");
    EXPECT_TRUE(other.settingsModified);
    EXPECT_FALSE(other.settingsPathChosen);

    Platform::RegKey(Platform::HKEY_CURRENT_USER, kProgramRegistryKey, registry).SetValue("SaveFile", "elsewhere");
    ASSERT_TRUE(other.LoadUserSettings(Wide(file), true));
    EXPECT_EQ(other.settingsPath, Wide(file));
    EXPECT_FALSE(other.settingsModified);
    EXPECT_TRUE(other.settingsPathChosen);
    EXPECT_EQ(SavedFileValue(), file.string());
}

TEST_F(ApplicationServicesTest, LoadMergesIntoTheRecordAndFixesItUp)
{
    app.ResetSettings();
    app.settings.tune.policies[16].troop = eWitch;
    app.settings.upgrade.upgradeWallLevel = 1;
    const SCOCSettings before = app.settings;

    // No version, no tune table, three donation rules, a higher gold wall level.
    const auto file = FileWithBody(
        "old.coc", R"({"SCOCSettings":{"upgrade":{"SSetting_upgrade":{"upgradeWallLevel":4}},)"
                   R"("donate":{"SSetting_Donate":{"donateSetting":{"vectorDonateInfo":[)"
                   R"({"SDonateInfo":{"troop":3}},{"SDonateInfo":{"troop":4}},{"SDonateInfo":{"troop":5}}]}}}}})");
    ASSERT_TRUE(app.LoadUserSettings(Wide(file), true));
    EXPECT_EQ(app.settings.tune.policies, before.tune.policies);
    EXPECT_EQ(app.settings.upgrade.upgradeWallLevelElixir, 2);
    EXPECT_EQ(app.settings.version, 3000);
    ASSERT_EQ(app.settings.donate.donateSetting.size(), 3u);
    EXPECT_EQ(app.settings.donate.donateSetting[2].troop, eBalloon);

    // A later file without donation rules gets the standard ones; version 3000 keeps the elixir level.
    const auto bare = FileWithBody("bare.coc", R"({"SCOCSettings":{"upgrade":{"SSetting_upgrade":{"upgradeWallLevelElixir":1}}}})");
    ASSERT_TRUE(app.LoadUserSettings(Wide(bare), true));
    EXPECT_EQ(app.settings.upgrade.upgradeWallLevelElixir, 1);
    EXPECT_EQ(app.settings.donate.donateSetting, DefaultDonationRules());
}

TEST_F(ApplicationServicesTest, AFailedLoadLeavesEverythingAsItWas)
{
    app.ResetSettings();
    app.settings.randomWaitSeconds = 17;
    std::string goodBody;
    {
        SCOCSettings changed = app.settings;
        changed.randomWaitSeconds = 99;
        changed.donate.donateSetting.clear();
        goodBody = BuildSettingsFile(changed).substr(kSettingsHeaderBytes);
    }
    // Every line that refuses a file names it.
    const auto in = [&](const char* name) { return (folder / name).string() + ": "; };
    struct Case {
        const char* name;
        std::filesystem::path file;
        std::string logged;
    } cases[] = {
        {"missing", folder / "missing.coc", "Load file failed: " + (folder / "missing.coc").string()},
        {"truncated body", FileWithBody("truncated.coc", goodBody.substr(0, goodBody.size() - 40)),
         "Wrong data: " + in("truncated.coc") + "Line 1, Column "},
        // A whole number beyond 32 bits, or no number at all, is told with its setting's range.
        {"overflowing number",
         FileWithBody("overflow.coc", R"({"SCOCSettings":{"match":{"SSetting_match":{"resDiscount":5000000000}}}})"),
         "Setting out of range: " + in("overflow.coc") + "match.resDiscount is 5000000000, allowed 0 to 100"},
        {"text for a number",
         FileWithBody("text.coc", R"({"SCOCSettings":{"training":{"SSetting_Training":{"startMatchForce":"5"}}}})"),
         "Wrong data: " + in("text.coc") + "training.startMatchForce is a text, allowed 0 to 9"},
        {"overflowing number without a range", FileWithBody("wide.coc", R"({"SCOCSettings":{"randomWaitSeconds":-3e9}})"),
         "Setting out of range: " + in("wide.coc") +
             "randomWaitSeconds is -3000000000, allowed -2147483648 to 2147483647"},
        {"mistyped body", FileWithBody("mistyped.coc", R"({"SCOCSettings":{"randomWaitSeconds":1,"sys":[]}})"),
         in("mistyped.coc") + "sys: SSetting_System: expected an object"},
        {"nested deeper than the parser goes",
         FileWithBody("deep.coc", std::string(1001, '[') + std::string(1001, ']')), "Wrong data"},
        {"wrong magic", [&] {
             WriteBytes(folder / "magic.coc", "COC_Other" + std::string(100, '\0'));
             return folder / "magic.coc";
         }(),
         "Wrong file format: " + in("magic.coc") + "COC_Other"},
        {"binary magic", [&] {
             WriteBytes(folder / "binary.coc", std::string("\x1c\x1a\\a\xff\n", 6) + std::string(100, '\0'));
             return folder / "binary.coc";
         }(),
         "Wrong file format: " + in("binary.coc") + "\\x1c\\x1a\\x5ca\\xff\\x0a"},
        {"version 2", [&] {
             std::string bytes = BuildSettingsFile(app.settings);
             bytes[64] = 2;
             WriteBytes(folder / "version.coc", bytes);
             return folder / "version.coc";
         }(),
         "Wrong file version: " + in("version.coc") + "2"},
        {"value out of range", [&] {
             SCOCSettings wrong = app.settings;
             wrong.match.townHallLevel = 99;
             return FileWithBody("range.coc", BuildSettingsFile(wrong).substr(kSettingsHeaderBytes));
         }(),
         "Setting out of range: " + in("range.coc") + "match.townHallLevel is 99, allowed 0 to 3"},
    };
    const SCOCSettings before = app.settings;
    Platform::RegKey(Platform::HKEY_CURRENT_USER, kProgramRegistryKey, registry).SetValue("SaveFile", "kept.coc");
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_FALSE(app.LoadUserSettings(Wide(c.file), true)) << c.name;
        EXPECT_EQ(app.settings, before) << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
        // One line, whatever the parser's message held.
        ASSERT_EQ(log.Lines().size(), 1u) << c.name;
        EXPECT_EQ(log.Lines()[0].message.find('\n'), std::string::npos) << log.Lines()[0].message;
        EXPECT_EQ(log.Lines()[0].function, "ApplicationServices::LoadUserSettings") << c.name;
        EXPECT_EQ(app.settingsPath, u"default.coc") << c.name;
        EXPECT_TRUE(app.settingsModified) << c.name;
        EXPECT_EQ(SavedFileValue(), "kept.coc") << c.name;
    }
}

TEST_F(ApplicationServicesTest, AFailedSaveKeepsTheOldFile)
{
    app.ResetSettings();
    const auto file = folder / "keep.coc";
    ASSERT_TRUE(app.SaveUserSettings(Wide(file)));
    const std::string old = ReadBytes(file);
    app.settings.randomWaitSeconds = 5;
    app.settingsModified = true;

    {
        FileSizeLimit fullDisk(old.size() / 2);
        EXPECT_FALSE(app.SaveUserSettings(Wide(file)));
    }
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_TRUE(log.Contains("Write file failed: " + file.string()));
    EXPECT_FALSE(app.SaveUserSettings(u"/dev/full"));
    EXPECT_FALSE(app.SaveUserSettings(Wide(folder / "no-such-folder" / "x.coc")));
    EXPECT_TRUE(app.settingsModified);
    EXPECT_EQ(app.settingsPath, Wide(file));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()), 1);
}

TEST_F(ApplicationServicesTest, LoadLastSettingsFallsBackToTheDefaultFile)
{
    ApplicationServices source;
    source.ResetSettings();
    source.settings.randomWaitSeconds = 8;
    ASSERT_TRUE(source.SaveUserSettings(Wide(folder / "last.coc")));

    app.LoadLastSettings();
    EXPECT_EQ(app.settings.randomWaitSeconds, 8);
    EXPECT_EQ(app.settingsPath, Wide(folder / "last.coc"));

    Platform::RegKey(Platform::HKEY_CURRENT_USER, kProgramRegistryKey, registry).SetValue("SaveFile", (folder / "gone.coc").string());
    ApplicationServices fresh;
    fresh.LoadLastSettings();
    EXPECT_EQ(fresh.settings, ResetRecord());
    EXPECT_EQ(fresh.settingsPath, u"default.coc");
    EXPECT_FALSE(fresh.IsRefusedSettingsFile(Wide(folder / "gone.coc"))) << "a file that is not there holds nothing";
}

// A file whose load was refused holds what the player made: before a save writes over it, its
// bytes are kept beside it, in a copy of their own, and the log says where; a copy that cannot be
// made leaves the file as it is. A load or save of the file ends its refusal, under any of its names.
TEST_F(ApplicationServicesTest, ARefusedFileIsKeptBeforeItIsWrittenOver)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    const std::filesystem::path file = std::filesystem::current_path() / "default.coc";
    SCOCSettings spoiled = app.settings;
    spoiled.match.resDiscount = 500;
    const std::string players = BuildSettingsFile(spoiled);
    WriteBytes(file, players);
    WriteBytes(folder / "default.coc.refused", "a copy kept before");
    Platform::RegKey(Platform::HKEY_CURRENT_USER, kProgramRegistryKey, registry).SetValue("SaveFile", "default.coc");
    app.LoadLastSettings();
    EXPECT_TRUE(log.Contains("The default settings are in use because " + file.string() + " was refused."));
    EXPECT_TRUE(app.IsRefusedSettingsFile(Wide(file)));
    EXPECT_EQ(app.RefusedFileStoodInFor(), u"default.coc");

    const SSettingsSaved saved = app.SaveUserSettings(u"default.coc");
    ASSERT_TRUE(saved);
    const std::filesystem::path kept = file.string() + ".refused.2";
    EXPECT_EQ(saved.replacedBytesKeptIn, Wide(kept));
    EXPECT_TRUE(log.Contains(file.string() + " was refused when it was loaded: what it held is kept in " +
                             kept.string() + "."));
    EXPECT_EQ(ReadBytes(kept), players);
    EXPECT_EQ(ReadBytes(folder / "default.coc.refused"), "a copy kept before");
    EXPECT_NE(ReadBytes(file), players);
    EXPECT_FALSE(app.IsRefusedSettingsFile(u"default.coc"));
    EXPECT_FALSE(app.RefusedFileStoodInFor());
    EXPECT_FALSE(app.SaveUserSettings(Wide(file)).replacedBytesKeptIn);

    // The copy's name is too long to be made.
    const std::filesystem::path longName = folder / std::string(250, 'r');
    WriteBytes(longName, players);
    EXPECT_FALSE(app.LoadUserSettings(Wide(longName), true));
    EXPECT_FALSE(app.SaveUserSettings(Wide(longName)));
    EXPECT_EQ(ReadBytes(longName), players);
    EXPECT_TRUE(log.Contains(" was refused when it was loaded and cannot be kept as "));
    WriteBytes(longName, ReadBytes(file));
    EXPECT_TRUE(app.LoadUserSettings(Wide(longName), true));
    EXPECT_FALSE(app.IsRefusedSettingsFile(Wide(longName)));
    std::filesystem::current_path(previous);
}

// The refused file's copy is whole and on disk before the file is replaced: written to a temporary
// file, synced, renamed into place and its folder synced, all before the new settings are renamed
// over the file. A power cut at any moment leaves the player's bytes under one of the two names.
TEST_F(ApplicationServicesTest, ARefusedFilesCopyIsOnDiskBeforeTheFileIsReplaced)
{
    const std::filesystem::path file = folder / "my.coc";
    SCOCSettings spoiled = app.settings;
    spoiled.match.resDiscount = 500;
    WriteBytes(file, BuildSettingsFile(spoiled));
    ASSERT_FALSE(app.LoadUserSettings(Wide(file), true));

    const FileStepRecording recording(folder.Path());
    ASSERT_TRUE(app.SaveUserSettings(Wide(file)));
    const std::vector<std::string> steps = {
        "fsync my.coc.refused.tmp", "rename my.coc.refused.tmp my.coc.refused", "fsync .",
        "fsync my.coc.tmp",         "rename my.coc.tmp my.coc",                 "fsync .",
    };
    EXPECT_EQ(recording.Steps(), steps);
    EXPECT_EQ(ReadBytes(folder / "my.coc.refused"), BuildSettingsFile(spoiled));
}

// A file name reaches the log made printable: one from the registry may hold control bytes, which
// would make the log binary and act on the terminal that shows it. A Chinese name stays readable.
TEST_F(ApplicationServicesTest, FileNamesReachTheLogPrintable)
{
    const std::string chinese = (folder / "\xe8\xae\xbe\xe7\xbd\xae.coc").string();
    const struct {
        std::string saved;
        std::string logged;
    } cases[] = {
        {"my\033[31mred\001.coc", "Load file failed: my\\x1b[31mred\\x01.coc"},
        {chinese, "Load file failed: " + chinese},
    };
    std::string controls;
    for (char c = 1; c < 0x20; ++c)
        controls += c;
    controls += '\x7f';
    for (const auto& c : cases) {
        log.Clear();
        Platform::RegKey(Platform::HKEY_CURRENT_USER, kProgramRegistryKey, registry).SetValue("SaveFile", c.saved);
        app.LoadLastSettings();
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        for (const auto& line : log.Lines())
            EXPECT_EQ(line.message.find_first_of(controls), std::string::npos) << line.message;
    }
}

TEST_F(ApplicationServicesTest, RegistryChoicesAreClampedAndWrittenBackAsUsed)
{
    constexpr const char* kValues[] = {"Language", "GameLanguage", "UISkin", "COCClient"};
    using Choices = std::array<std::uint32_t, 4>;
    struct Case {
        std::optional<Choices> stored; // none: the program's key does not exist
        Choices used;
    } cases[] = {
        {Choices{1, 1, 5, 9}, {1, 1, 5, 9}},
        {Choices{3, 0, 0, 0}, {3, 0, 0, 0}},
        {Choices{4294967295u, 2, 7, 12}, {0, 0, 0, 0}},
        {Choices{4, 4294967295u, 6, 10}, {0, 0, 0, 0}},
        {std::nullopt, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Platform::MemoryRegistryStore store;
        Platform::ScopedRegistry scope(store);
        Platform::RegKey key(Platform::HKEY_CURRENT_USER, kProgramRegistryKey);
        for (std::size_t i = 0; c.stored && i < std::size(kValues); ++i)
            key.SetValue(kValues[i], (*c.stored)[i]);

        ApplicationServices services;
        services.ReadRegistryChoices();
        const Choices used = {static_cast<std::uint32_t>(services.uiLanguage.load()),
                              static_cast<std::uint32_t>(services.gameLanguage.load()),
                              static_cast<std::uint32_t>(services.uiSkin.load()),
                              static_cast<std::uint32_t>(services.gameClient.load())};
        EXPECT_EQ(used, c.used);

        services.WriteRegistryChoices();
        for (std::size_t i = 0; i < std::size(kValues); ++i) {
            std::uint32_t written = 99;
            EXPECT_TRUE(key.QueryValue(kValues[i], written));
            EXPECT_EQ(written, c.used[i]) << kValues[i];
        }
    }
}

TEST_F(ApplicationServicesTest, RegistryChoicesAreLoggedByLanguage)
{
    const struct {
        std::uint32_t language;
        std::uint32_t gameLanguage;
        const char* uiLine; // none for Malay
        const char* gameLine;
    } cases[] = {
        {0, 0, "UI Language is Simple Chinese.", "Game Language is Chinese."},
        {1, 1, "UI Language is English.", "Game Language is English."},
        {2, 0, "UI Language is Traditional Chinese.", "Game Language is Chinese."},
        {3, 1, nullptr, "Game Language is English."},
    };
    for (const auto& c : cases) {
        Platform::RegKey key(Platform::HKEY_CURRENT_USER, kProgramRegistryKey);
        key.SetValue("Language", c.language);
        key.SetValue("GameLanguage", c.gameLanguage);
        log.Clear();
        app.ReadRegistryChoices();
        std::vector<std::string> lines;
        for (const auto& line : log.Lines())
            lines.push_back(line.message);
        std::vector<std::string> expected;
        if (c.uiLine)
            expected.push_back(c.uiLine);
        expected.push_back(c.gameLine);
        EXPECT_EQ(lines, expected) << c.language;
    }
}

TEST_F(ApplicationServicesTest, ApplySkinAttachesTheSkinOfTheIndex)
{
    std::filesystem::create_directories(folder / "data/skin");
    for (const char* name : {"China.she", "qq2009.she", "qqgame.she", "whitefire.she", "black.she"})
        WriteBytes(folder / "data/skin" / name, "skin");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());

    EXPECT_EQ(app.ApplySkin(5), 1);
    EXPECT_EQ(app.uiSkin, 5);
    EXPECT_EQ(Platform::SkinH_Attached(), u"./data/skin/black.she");
    EXPECT_EQ(app.ApplySkin(1), 1);
    EXPECT_EQ(Platform::SkinH_Attached(), u"./data/skin/China.she");
    EXPECT_EQ(app.ApplySkin(0), 1);
    EXPECT_EQ(Platform::SkinH_Attached(), u"");

    // A skin file that is missing is not attached; the choice is still the player's.
    std::filesystem::remove(folder / "data/skin/qqgame.she");
    EXPECT_EQ(app.ApplySkin(3), 0);
    EXPECT_EQ(app.uiSkin, 3);
    EXPECT_EQ(Platform::SkinH_Attached(), u"");
    std::filesystem::current_path(previous);
}

} // namespace
