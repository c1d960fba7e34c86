#include "tests/assistant/robot/RobotSensesSupport.h"

#include "engine/io/PkgFile.h"
#include "engine/io/PkgFileSystem.h"
#include "platform/sound/SoundLibrary.h"
#include "tests/engine/ScratchFolder.h"
#include "tools/datagen/SceneArt.h"

#include <opencv2/core.hpp>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

class RobotDataTableTest : public RobotSensesTest {
protected:
    void SetLanguageAndChristmas(bool english, bool christmas)
    {
        app.gameLanguage = english ? 1 : 0;
        std::lock_guard lock(app.settingsMutex);
        app.settings.sys.christmasVersion = christmas;
    }

    // The loaded image of a key is the generated template of that variant.
    bool Shows(const char* key, Datagen::Variant variant)
    {
        const auto found = robot->subScenes.find(key);
        if (found == robot->subScenes.end() || !found->second.image)
            return false;
        const cv::Mat expected = Datagen::TemplateImage(*Datagen::FindSubScene(key), variant);
        const cv::Mat& loaded = found->second.image->GetImage();
        return loaded.size() == expected.size() && loaded.type() == expected.type() &&
               cv::norm(loaded, expected, cv::NORM_INF) == 0;
    }

    void LoadAgain()
    {
        robot->subScenes.clear();
        robot->_LoadMatchSubScene(robot->dataTable);
    }
};

TEST_F(RobotDataTableTest, CreateLoadsTheGeneratedTableAndEveryTemplate)
{
    EXPECT_EQ(robot->dataTable.version, Datagen::kDataTableVersion);
    EXPECT_EQ(robot->subScenes.size(), Datagen::SubScenes().size());
    EXPECT_EQ(robot->dataTable.recogSubSceneInfoes.size(), Datagen::NumberAreas().size());
    EXPECT_EQ(robot->dataTable.soundInfoes.size(), Datagen::Sounds().size());
    EXPECT_FALSE(log.Contains("subScene is"));
}

TEST_F(RobotDataTableTest, TemplatesComeFromTheFoldersOfTheLanguageAndChristmasOnDiskOrInThePackage)
{
    ScratchFolder scratch;
    const Tamsel::String package = (scratch / "data.pkg").c_str();
    ASSERT_TRUE(Tamsel::PkgFile::Pack(QUILLFERN_DATA_DIR, package, {"res/", "digitalRecog/"}, {"*.wav"}));
    fs::create_directories(scratch / "empty");

    for (const bool packaged : {false, true}) {
        Tamsel::PkgFileSystem packageFiles;
        std::optional<ScopedDataFolder> nothingOnDisk;
        if (packaged) {
            ASSERT_TRUE(packageFiles.AddPackage(package));
            Tamsel::FileManager::GetInstance().SetFileSystem(&packageFiles);
            nothingOnDisk.emplace((scratch / "empty/").c_str());
        }
        for (const bool christmas : {false, true}) {
            for (const bool english : {false, true}) {
                SCOPED_TRACE(std::string(packaged ? "package" : "disk") + (christmas ? " xmas" : "") +
                             (english ? " eng" : " chs"));
                SetLanguageAndChristmas(english, christmas);
                LoadAgain();
                const Datagen::Variant variant{english, christmas};
                EXPECT_TRUE(Shows("shop_label", variant)) << "xmas/ and the language";
                EXPECT_TRUE(Shows("start_match", variant)) << "xmas/ only";
                EXPECT_TRUE(Shows("abnormal_needrest", variant)) << "the language only";
                EXPECT_TRUE(Shows("wall_7", variant)) << "neither";
            }
        }
        Tamsel::FileManager::GetInstance().SetFileSystem(nullptr);
    }
}

TEST_F(RobotDataTableTest, AServerTableOnlyAddsKeysNotLoadedYet)
{
    SDataTable server;
    Ravelin::SSubSceneInfo other;
    other.filePath = "scene/wall_7.png";
    server.matchSubSceneInfoes["start_match"] = other;
    server.matchSubSceneInfoes["server_extra"] = other;
    robot->_LoadMatchSubScene(server);

    EXPECT_TRUE(Shows("start_match", {}));
    EXPECT_EQ(robot->subScenes.at("start_match").info.filePath, "scene/start_match.png");
    ASSERT_EQ(robot->subScenes.count("server_extra"), 1u);
    const cv::Size wall = Datagen::FindSubScene("wall_7")->place.size();
    EXPECT_EQ(robot->subScenes.at("server_extra").image->GetSize(), (SSize{wall.width, wall.height}));
}

TEST_F(RobotDataTableTest, ReloadTouchesOnlyWhatTheChangeConcerns)
{
    ASSERT_TRUE(Platform::BASS_Init(0, 44100, 0, nullptr, nullptr));
    robot->_LoadSounds();
    ASSERT_EQ(robot->sounds.size(), Datagen::Sounds().size());
    const auto streams = [this] {
        std::map<std::string, Platform::HSTREAM> handles;
        for (const auto& [key, sound] : robot->sounds)
            handles[key.c_str()] = sound.stream;
        return handles;
    };
    const auto before = streams();

    // Christmas on, and the language changed too: only the Christmas images follow.
    SetLanguageAndChristmas(true, true);
    EXPECT_TRUE(robot->ReloadDataFor(0x10));
    EXPECT_TRUE(Shows("start_match", {false, true}));
    EXPECT_TRUE(Shows("shop_label", {true, true}));
    EXPECT_TRUE(Shows("abnormal_needrest", {false, false})) << "a language image is left for the language change";
    EXPECT_EQ(streams(), before) << "no sound depends on Christmas";

    EXPECT_TRUE(robot->ReloadDataFor(0x01));
    EXPECT_TRUE(Shows("abnormal_needrest", {true, false}));
    const auto after = streams();
    EXPECT_NE(after.at("find_opponent"), before.at("find_opponent")) << "the localised sound is opened anew";
    EXPECT_EQ(after.at("find_sheep"), before.at("find_sheep"));

    robot.reset();
    Platform::BASS_Free();
}

TEST_F(RobotDataTableTest, AReloadThatCannotFindAFileSaysDataIsMissing)
{
    // A data folder whose English images are gone.
    ScratchFolder scratch;
    fs::copy(QUILLFERN_DATA_DIR, scratch.Dir(), fs::copy_options::recursive);
    fs::remove_all(scratch / "eng");
    ScopedDataFolder partial(scratch.Dir().c_str());

    SetLanguageAndChristmas(true, false);
    log.Clear();
    EXPECT_FALSE(robot->ReloadDataFor(0x01));
    EXPECT_TRUE(log.Contains("subScene is NOT exist: local:scene/abnormal_needrest.png"));
    EXPECT_TRUE(log.Contains("Some data for this locale is missing! Robot may NOT work property."));
    ASSERT_EQ(robot->subScenes.count("abnormal_needrest"), 1u);
    EXPECT_FALSE(robot->subScenes.at("abnormal_needrest").image);

    Show(Datagen::Screen(Datagen::Backdrop::eVillage).Draw("abnormal_needrest"));
    SRectList hits;
    EXPECT_FALSE(robot->_IsSubSceneMatched("abnormal_needrest", hits));
    EXPECT_TRUE(log.Contains("GameScene: abnormal_needrest is NOT exist!"));
}

TEST_F(RobotDataTableTest, AReloadOnTheMainThreadAndAServerTableOnTheRobotThreadShareTheTemplatesSafely)
{
    Show(Datagen::Screen(Datagen::Backdrop::eVillage).Draw("start_match"));
    std::atomic<bool> done{false};
    std::thread robotThread([&] {
        for (int round = 0; !done; ++round) {
            SDataTable server;
            Ravelin::SSubSceneInfo info;
            info.filePath = "scene/wall_7.png";
            server.matchSubSceneInfoes[("server_" + std::to_string(round)).c_str()] = info;
            robot->_LoadMatchSubScene(server);
            SRectList hits;
            robot->_IsSubSceneMatched("start_match", hits);
        }
    });
    for (int i = 0; i < 10; ++i) {
        SetLanguageAndChristmas(i % 2 == 0, i % 3 == 0);
        robot->ReloadDataFor(0x11);
    }
    done = true;
    robotThread.join();
    SetLanguageAndChristmas(false, false);
    EXPECT_TRUE(robot->ReloadDataFor(0x11));
    EXPECT_TRUE(Shows("start_match", {}));
}

TEST_F(RobotDataTableTest, SoundsPlayWhenTheSettingAllowsOrWhenForced)
{
    ASSERT_TRUE(Platform::BASS_Init(0, 44100, 0, nullptr, nullptr));
    robot->_LoadSounds();
    robot->settings.soundAlert = false;
    log.Clear();
    robot->SoundAlert("find_sheep", false);
    EXPECT_EQ(log.Count(), 0u);
    robot->SoundAlert("find_sheep", true);
    EXPECT_TRUE(log.Contains("find_sheep"));
    robot->SoundAlert("no_such_sound", true);
    const auto lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().level, Tamsel::LOG_LEVEL_ERROR);
    EXPECT_EQ(lines.back().message, "no_such_sound");
    robot.reset();
    Platform::BASS_Free();
}

// A table that did not pass the reader's checks (the member is public) still opens no sound outside
// the data folder, at the load and at the language's reload alike.
TEST_F(RobotDataTableTest, ASoundPathLeavingTheDataFolderIsRefusedAndLogged)
{
    ScratchFolder scratch;
    fs::create_directories(scratch / "data/chs");
    fs::copy_file(fs::path(QUILLFERN_DATA_DIR) / "sound/find_sheep.wav", scratch / "outside.wav");
    ScopedDataFolder data((scratch / "data/").c_str());
    ASSERT_TRUE(Platform::BASS_Init(0, 44100, 0, nullptr, nullptr));
    robot->dataTable.soundInfoes.clear();
    robot->dataTable.soundInfoes["escaped"] = {"escaped", "../outside.wav", false};
    robot->dataTable.soundInfoes["escapedLocal"] = {"escapedLocal", "../../outside.wav", true};

    robot->_LoadSounds();
    EXPECT_TRUE(robot->sounds.empty());
    EXPECT_TRUE(log.Contains("Refused data file name: ../outside.wav"));

    // A localised sound loaded before is opened anew by a language change; its name is checked then
    // too.
    robot->sounds["escapedLocal"] = {"escapedLocal", "../../outside.wav", true, 0};
    log.Clear();
    EXPECT_FALSE(robot->ReloadDataFor(0x01));
    EXPECT_EQ(robot->sounds.at("escapedLocal").stream, 0u);
    EXPECT_TRUE(log.Contains("Refused data file name: ../../outside.wav"));

    robot.reset();
    Platform::BASS_Free();
}

} // namespace
