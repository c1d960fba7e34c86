#include "tests/assistant/robot/RobotSensesSupport.h"

#include "assistant/robot/TimeStamp.h"
#include "engine/core/DateTime.h"
#include "tests/engine/ScratchFolder.h"
#include "tests/platform/FileSizeLimit.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using Datagen::Backdrop;
using Datagen::Screen;

constexpr const char* kHeader = "Date Time,Type,Result,Trophies,Active/InActive,Loot Gold,%,Loot Elixir,%,"
                                "Loot Dark Elixir,%,Bonus Gold/Elixir,Bonus Dark Elixir\n";

Tamsel::IClock::WallTime LocalWall(int year, int month, int day, int hour, int minute, int second, int ms)
{
    const Tamsel::LocalDateTime local(year, month, day, hour, minute, second, ms);
    return Tamsel::IClock::WallTime(std::chrono::microseconds(local.timestamp().epochMicroseconds()));
}

// The robot writes its screenshots and history below the current directory: those folders are
// emptied before and after each test.
class RobotScreenshotsTest : public RobotSensesTest {
protected:
    void SetUp() override
    {
        Clear();
        RobotSensesTest::SetUp();
        clock.SetWall(LocalWall(2016, 1, 2, 9, 5, 3, 7));
    }
    void TearDown() override
    {
        RobotSensesTest::TearDown();
        Clear();
    }
    static fs::path Here() { return Tamsel::FileManager::GetInstance().GetCurrentDir().c_str(); }
    static void Clear()
    {
        for (const char* folder : {"screenshots", "CombatHistory", "recog"})
            fs::remove_all(Here() / folder);
    }
    static std::string Read(const fs::path& file) { return ScratchFolder::Read(file.string()); }

    // A victory of 120 000 gold, 98 000 elixir, 650 dark elixir and 12 trophies, with the bonus.
    static Screen Victory()
    {
        return Screen(Backdrop::eResult)
            .DrawScreen("result")
            .Number("loot_gold", "120 000")
            .Number("loot_elixir", "98 000")
            .Number("loot_darkelixir", "650")
            .Number("loot_cups", "12")
            .Number("bonus_gold", "3 000")
            .Number("bonus_darkelixir", "20");
    }
};

TEST_F(RobotScreenshotsTest, TheTimeStampIsTheLocalTimeToTheMillisecond)
{
    clock.SetWall(LocalWall(2016, 1, 2, 9, 5, 3, 7));
    EXPECT_EQ(GetTimeStamp(), "2016-01-02_09-05-03_007");
}

TEST_F(RobotScreenshotsTest, AnAttackIsCountedReportedRecordedAndWrittenToTheDaysHistory)
{
    std::vector<Tamsel::PacketPtr> reports;
    robot.reset();
    SRobotSetup setup = MakeSetup();
    setup.emulator = &emulator;
    setup.sendToGameServer = [&reports](const Tamsel::PacketPtr& packet) {
        reports.push_back(packet);
        return true;
    };
    CreateRobot(std::move(setup));
    ASSERT_TRUE(robot->digitsCommon.Init(Tamsel::String(QUILLFERN_DATA_DIR) + "digitalRecog/digital_common.yml"));

    robot->matchKind = 0x11;
    robot->targetGold = 300000;
    robot->targetElixir = 0;
    robot->targetDarkElixir = 1300;
    robot->targetActivity = 1;
    robot->targetNote = "note";
    robot->searchCount = 7;
    Show(Victory());
    robot->_RecogLoots();

    EXPECT_TRUE(log.Contains(
        "Loot Gold: 120000(+3000), Elixir: 98000(+3000), DarkElixir: 650(+20), Trophies: 12", "Logic"));
    EXPECT_EQ(robot->lootGold, 123000);
    EXPECT_EQ(robot->lootElixir, 101000);
    EXPECT_EQ(robot->lootDarkElixir, 670);
    EXPECT_EQ(robot->combatCount, 1);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(robot->searchCountAtLastCombat, 7);
    ASSERT_EQ(robot->combatResults.size(), 1u);
    const Ravelin::SCombatResult& result = robot->combatResults.front();
    EXPECT_EQ(result.bonusElixir, 3000);
    EXPECT_EQ(result.note, "note");
    EXPECT_TRUE(result.win);

    const std::string row = "2016-01-02 09:05:03,Resource:TownHallLevel:, Win,12,InActive,120000,40,98000,-,650,50,"
                            "3000,20\n";
    const fs::path file = Here() / "CombatHistory/2016-01-02.csv";
    EXPECT_EQ(Read(file), kHeader + row);
    EXPECT_EQ(std::string(kHeader).size(), 128u);
    EXPECT_EQ(fs::directory_iterator(Here() / "screenshots/matched")->path().filename(), "2016-01-02_09-05-03_007.png");

    // The same day: the row only.
    robot->_RecogLoots();
    EXPECT_EQ(Read(file), kHeader + row + row);
}

TEST_F(RobotScreenshotsTest, AFullDiskLosesRowsAndScreenshotsWholeAndTellsThePlayerOnce)
{
    Show(Victory());
    int second = 0;
    const auto attack = [&] {
        clock.SetWall(LocalWall(2016, 1, 2, 9, 5, ++second, 0));
        robot->_RecogLoots();
    };
    const fs::path file = Here() / "CombatHistory/2016-01-02.csv";
    attack();
    const std::string first = Read(file);
    {
        FileSizeLimit fullDisk(first.size() + 40);
        attack();
        attack();
    }
    attack();

    std::string row = first.substr(std::string(kHeader).size());
    EXPECT_EQ(Read(file), first + row.replace(17, 2, "04"));
    EXPECT_EQ(robot->combatResults.size(), 4u);
    const auto lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& line) {
                                return line.message.starts_with("Combat history: cannot write ") &&
                                       line.message.ends_with("CombatHistory/2016-01-02.csv: File too large");
                            }),
              2);
    window.Drain();
    ASSERT_EQ(window.alerts.size(), 1u);
    EXPECT_EQ(window.alerts.front().rfind("Combat history: cannot write", 0), 0u) << window.alerts.front();
    // The screenshots that did not fit are not left behind cut off.
    std::vector<std::string> shots;
    for (const auto& entry : fs::directory_iterator(Here() / "screenshots/matched"))
        shots.push_back(entry.path().filename().string());
    std::sort(shots.begin(), shots.end());
    EXPECT_EQ(shots, (std::vector<std::string>{"2016-01-02_09-05-01_000.png", "2016-01-02_09-05-04_000.png"}));
}

TEST_F(RobotScreenshotsTest, AMonthLaterTheSameDayOfTheMonthStartsAFileOfItsOwn)
{
    Show(Victory());
    robot->_RecogLoots();
    clock.SetWall(LocalWall(2016, 2, 2, 10, 0, 0, 0));
    robot->_RecogLoots();
    const std::string february = Read(Here() / "CombatHistory/2016-02-02.csv");
    EXPECT_EQ(february.rfind(kHeader, 0), 0u) << february;
}

TEST_F(RobotScreenshotsTest, ALostAttackCostsTrophiesAndBigLootKeepsItsPercentage)
{
    struct Case {
        const char* trophies;
        bool darkElixirLine;
        std::int32_t recorded;
    };
    for (const Case& c : {Case{"12", true, -12}, Case{"-12", true, -12}, Case{"15", false, -15}}) {
        SCOPED_TRACE(c.trophies);
        Screen lost(Backdrop::eResult);
        lost.Number("loot_gold", "25 000 000");
        if (c.darkElixirLine)
            lost.Draw("combat_result_darkelixir").Number("loot_darkelixir", "100").Number("loot_cups", c.trophies);
        else
            lost.Number("loot_darkelixir", c.trophies); // the trophies take the dark elixir's line
        Show(lost);
        robot->targetGold = 50000000;
        robot->combatResults.clear();
        robot->_RecogLoots();
        ASSERT_EQ(robot->combatResults.size(), 1u);
        const Ravelin::SCombatResult& result = robot->combatResults.front();
        EXPECT_FALSE(result.win);
        EXPECT_EQ(result.trophies, c.recorded);
        EXPECT_EQ(result.bonusGold, 0);
        EXPECT_EQ(result.lootDarkElixir, c.darkElixirLine ? 100 : 0);
    }
    const std::string history = Read(Here() / "CombatHistory/2016-01-02.csv");
    EXPECT_NE(history.find(", Lose,-12,Active,25000000,50,"), std::string::npos) << history;
}

TEST_F(RobotScreenshotsTest, KeepingTrophiesLowRecordsNothing)
{
    robot->matchKind = 0x1000;
    Show(Victory());
    robot->_RecogLoots();
    EXPECT_TRUE(robot->combatResults.empty());
    EXPECT_EQ(robot->combatCount, 0);
    EXPECT_FALSE(fs::exists(Here() / "CombatHistory"));
}

TEST_F(RobotScreenshotsTest, TheCleanerDeletesWhatIsOlderThanTheDaysKept)
{
    const fs::path matched = Here() / "screenshots/matched";
    const fs::path abnormal = Here() / "screenshots/abnormal";
    fs::create_directories(matched);
    fs::create_directories(abnormal);
    const auto touch = [](const fs::path& file) { std::ofstream(file) << "png"; };
    touch(matched / "2016-01-03_12-00-00_000.png");            // 168 hours old
    touch(abnormal / "2016-01-03_11-00-00_000_COCCrash.png");  // 169 hours old
    touch(abnormal / "2016-01-03_10-00-00_000_ZoomFails.png"); // older, but read-only
    fs::permissions(abnormal / "2016-01-03_10-00-00_000_ZoomFails.png", fs::perms::owner_write,
                    fs::perm_options::remove);
    touch(matched / "old.png");
    touch(matched / "2016-01-01_00-00-00_000.txt");
    clock.SetWall(LocalWall(2016, 1, 10, 12, 0, 0, 0));
    {
        std::lock_guard lock(app.settingsMutex);
        app.settings.sys.autoCleanScreenshot = true;
        app.settings.sys.daysScreenshotKept = 7;
    }

    EXPECT_EQ(Robot::CleanScreenshots(-1), 1) << "a file that could not be removed is not counted";
    EXPECT_TRUE(fs::exists(matched / "2016-01-03_12-00-00_000.png"));
    EXPECT_FALSE(fs::exists(abnormal / "2016-01-03_11-00-00_000_COCCrash.png"));
    EXPECT_TRUE(fs::exists(matched / "old.png"));

    {
        std::lock_guard lock(app.settingsMutex);
        app.settings.sys.autoCleanScreenshot = false;
    }
    EXPECT_EQ(Robot::CleanScreenshots(-1), -1);
    EXPECT_EQ(Robot::CleanScreenshots(0), 2) << "all but the read-only one";
    EXPECT_FALSE(fs::exists(matched / "old.png"));
    EXPECT_TRUE(fs::exists(matched / "2016-01-01_00-00-00_000.txt"));
}

TEST_F(RobotScreenshotsTest, AnAbnormalScreenshotIsAnnotatedOnACopyOfTheFrame)
{
    Show(Screen(Backdrop::eVillage));
    const cv::Mat before = robot->scene->GetImage().clone();
    robot->SaveAbnormalScreenshot("RestartCOC");
    EXPECT_EQ(cv::norm(before, robot->scene->GetImage(), cv::NORM_INF), 0) << "the frame is still read";
    const fs::path saved = Here() / "screenshots/abnormal/2016-01-02_09-05-03_007_RestartCOC.png";
    ASSERT_TRUE(fs::exists(saved));
    const GameScene written(saved.c_str(), true);
    EXPECT_GT(cv::norm(before, written.GetImage(), cv::NORM_INF), 0) << "the notes are on the file";

    robot->settings.sys.screenshotAbnormal = false;
    robot->SaveAbnormalScreenshot("Other");
    EXPECT_FALSE(fs::exists(Here() / "screenshots/abnormal/2016-01-02_09-05-03_007_Other.png"));
}

TEST_F(RobotScreenshotsTest, APreparedNumberIsSavedIntoARecogFolderMadeForIt)
{
    Show(Screen(Backdrop::eVillage).Number("my_gold", "1 234"));
    EXPECT_EQ(robot->Recognition("my_gold", true, nullptr, true), "1234");
    EXPECT_TRUE(fs::exists(Here() / "recog/my_gold_2016-01-02_09-05-03_007.png"));

    const SRect outside(700, 600, 900, 650);
    EXPECT_EQ(robot->Recognition("my_gold", true, &outside), "");
    EXPECT_TRUE(log.Contains("Sub scene is invalid!"));
}

} // namespace
