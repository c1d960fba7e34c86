#include "tests/assistant/robot/RobotSensesSupport.h"

#include "tools/datagen/SceneCatalog.h"

#include <functional>

namespace {

using Datagen::Backdrop;
using Datagen::Screen;

class RobotRecognitionTest : public RobotSensesTest {};

TEST_F(RobotRecognitionTest, NumbersDrawnIntoEveryAreaReadBackThroughItsPreparation)
{
    for (const Datagen::NumberAreaDescription& area : Datagen::NumberAreas()) {
        for (const char* text : {"0", "7", "1520", "98 000", "1 234 567", "3 000 000", "2/5", "160 / 200"}) {
            SCOPED_TRACE(area.key + ": " + text);
            Screen screen(Backdrop::eVillage);
            try {
                screen.Number(area.key, text);
            } catch (const std::invalid_argument&) {
                continue; // does not fit this area
            }
            Show(screen);
            std::string expected;
            for (const char* c = text; *c; ++c)
                if (*c != ' ')
                    expected += *c;
            const Tamsel::String read = area.force ? robot->RecognitionForce(area.key.c_str(), true)
                                                   : robot->Recognition(area.key.c_str(), true);
            EXPECT_EQ(std::string(read.c_str()), expected);
        }
    }
}

} // namespace

namespace {

class RobotStoragesTest : public RobotSensesTest {};

TEST_F(RobotStoragesTest, TheVillagesValuesAreReadAndAnUnreadableOneStaysAsItWas)
{
    Show(Screen(Backdrop::eVillage)
             .Number("my_gold", "1 234 567")
             .Number("my_elixr", "98 000")
             .Number("my_darkelixr", "6 500")
             .Number("my_gems", "250")
             .Number("my_trophy_20150415", "1520")
             .Number("free_worker_count", "2/5"));
    EXPECT_TRUE(robot->_RecogMyStorages());
    EXPECT_TRUE(log.Contains("My Gold: 1234567, Elixir: 98000, DarkElixir: 6500, Gems: 250 ", "Logic"));
    EXPECT_FALSE(robot->_RecogMyStorages()) << "nothing changed";
    robot->_RecogMyResources(0x10 | 0x20);
    EXPECT_EQ(robot->trophies, 1520);
    EXPECT_EQ(robot->freeBuilders, 2);

    // Blank areas read as empty texts, which change nothing.
    Show(Screen(Backdrop::eVillage).Number("my_gold", "").Number("my_elixr", "97 000"));
    EXPECT_TRUE(robot->_RecogMyStorages());
    EXPECT_EQ(robot->gold, 1234567);
    EXPECT_EQ(robot->elixir, 97000);
}

} // namespace

namespace {

// A sub-scene made up for one case, on the whole view unless said otherwise.
class RobotMatcherTest : public RobotSensesTest {
protected:
    Ravelin::SSubSceneInfo& Define(const char* key, const char* from, cv::Rect area = {0, 0, 800, 600})
    {
        SMatchSubScene& entry = robot->subScenes[key];
        entry.info.key = key;
        entry.info.left = area.x;
        entry.info.top = area.y;
        entry.info.right = area.x + area.width;
        entry.info.bottom = area.y + area.height;
        entry.image = std::make_shared<GameScene>(Datagen::TemplateImage(*Datagen::FindSubScene(from), {}));
        return entry.info;
    }
    // The screen with the part of a template drawn at a point.
    void ShowPart(const char* from, cv::Point at, cv::Rect part)
    {
        Screen screen(Backdrop::eVillage);
        cv::Mat image = screen.Image().clone();
        Datagen::TemplateImage(*Datagen::FindSubScene(from), {})(part).copyTo(image(cv::Rect(at, part.size())));
        robot->scene = std::make_shared<GameScene>(image);
    }

    SRectList hits;
};

TEST_F(RobotMatcherTest, OverlappingHitsMergeIntoOneAndDistantOnesExceedTheCount)
{
    Define("near", "wall_7").degree = 0.6f;
    Show(Screen(Backdrop::eVillage).DrawAt("wall_7", {300, 200}));
    EXPECT_TRUE(robot->_IsSubSceneMatched("near", hits));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_TRUE(log.Contains("near, total match: 1, after normalize"));

    Define("twice", "wall_7");
    Show(Screen(Backdrop::eVillage).DrawAt("wall_7", {100, 100}).DrawAt("wall_7", {500, 400}));
    EXPECT_FALSE(robot->_IsSubSceneMatched("twice", hits));
    EXPECT_TRUE(log.Contains("twiceExceed match count: 2, count: 1"));
    robot->subScenes.at("twice").info.count = 2;
    EXPECT_TRUE(robot->_IsSubSceneMatched("twice", hits));
    EXPECT_EQ(hits.size(), 2u);

    robot->subScenes.at("twice").info.count = 0;
    robot->subScenes.at("twice").info.pieceMatch = true;
    EXPECT_FALSE(robot->_IsSubSceneMatched("twice", hits)) << "count 0 never matches, whole or in quarters";
}

TEST_F(RobotMatcherTest, OffsetsMoveWholeHitsButNotQuarterHits)
{
    Ravelin::SSubSceneInfo& info = Define("moved", "th_10");
    info.offsetX = 5;
    info.offsetY = -3;
    Show(Screen(Backdrop::eVillage).DrawAt("th_10", {300, 200}));
    ASSERT_TRUE(robot->_IsSubSceneMatched("moved", hits));
    EXPECT_EQ(hits, (SRectList{SRect(305, 197, 349, 241)}));

    // Only the top-left quarter shows: found as a piece, where the piece is.
    info.pieceMatch = true;
    ShowPart("th_10", {300, 200}, {0, 0, 22, 22});
    ASSERT_TRUE(robot->_IsSubSceneMatched("moved", hits));
    EXPECT_EQ(hits, (SRectList{SRect(300, 200, 322, 222)}));
    EXPECT_TRUE(log.Contains("moved, total match with piece: 1"));

    info.pieceMatch = false;
    EXPECT_FALSE(robot->_IsSubSceneMatched("moved", hits));
}

// A search made again on the same screenshot gives what the first one found; anything that could
// change the answer is searched anew.
TEST_F(RobotMatcherTest, ASearchRepeatedOnOneScreenshotAnswersAsTheFirst)
{
    Define("piece", "wall_7");
    Show(Screen(Backdrop::eVillage).DrawAt("wall_7", {100, 100}));
    ASSERT_TRUE(robot->_IsSubSceneMatched("piece", hits));
    const SRectList first = hits;
    ASSERT_TRUE(robot->_IsSubSceneMatched("piece", hits));
    EXPECT_EQ(hits, first);
    EXPECT_FALSE(robot->_IsSubSceneMatchedInRect("piece", SRect(300, 300, 800, 600), hits)) << "another rectangle";

    Show(Screen(Backdrop::eVillage).DrawAt("wall_7", {500, 400}));
    ASSERT_TRUE(robot->_IsSubSceneMatched("piece", hits)) << "the next screenshot";
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NE(hits, first);

    robot->subScenes.at("piece").image =
        std::make_shared<GameScene>(Datagen::TemplateImage(*Datagen::FindSubScene("th_10"), {}));
    EXPECT_FALSE(robot->_IsSubSceneMatched("piece", hits)) << "a reloaded image";
}

TEST_F(RobotMatcherTest, NarrowTemplatesAreNotCutIntoQuartersAndBadRectanglesMatchNothing)
{
    Ravelin::SSubSceneInfo& narrow = Define("narrow", "combat_icon_barbarian");
    robot->subScenes.at("narrow").image = std::make_shared<GameScene>(
        Datagen::TemplateImage(*Datagen::FindSubScene("combat_icon_barbarian"), {})(cv::Rect(0, 0, 9, 30)).clone());
    narrow.pieceMatch = true;
    ShowPart("combat_icon_barbarian", {300, 200}, {0, 0, 4, 15});
    EXPECT_FALSE(robot->_IsSubSceneMatched("narrow", hits));
    EXPECT_FALSE(log.Contains("with piece"));

    log.Clear();
    for (const SRect& rect : {SRect(10, 10, 10, 50), SRect(-1, 0, 50, 50), SRect(0, 60, 50, 50)})
        EXPECT_FALSE(robot->_IsSubSceneMatchedInRect("narrow", rect, hits));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_FALSE(robot->_IsSubSceneMatched("no_such_key", hits));
    EXPECT_TRUE(log.Contains("matchSubScene: no_such_key is NOT exist!"));
}

} // namespace

namespace {

class RobotJudgeTest : public RobotSensesTest {};

TEST_F(RobotJudgeTest, TheScreenDecidesTheStateAndTheCurrentStateSkipsItsOwnTest)
{
    const auto desktop = [] { return Screen(Backdrop::eDesktop).Draw("COCLogo"); };
    const auto village = [] { return Screen(Backdrop::eVillage).DrawScreen("village"); };
    const auto attacked = [] { return Screen(Backdrop::eVillage).Draw("under_attack"); };
    const auto backHome = [] { return Screen(Backdrop::eVillage).Draw("under_attack_backhome"); };
    const auto whiteBackHome = [] { return Screen(Backdrop::eWhite).Draw("under_attack_backhome"); };
    struct Case {
        const char* name;
        std::function<Screen()> screen;
        EGameState current;
        EGameState answer;
    };
    const Case cases[] = {
        {"desktop", desktop, eIdle, eBSReady},
        {"desktop in eBSReady", desktop, eBSReady, eUnknown},
        {"village", village, eUnknown, eGameMain},
        {"village in eGameMain", village, eGameMain, eUnknown},
        {"attack report", [] { return Screen(Backdrop::eVillage).Draw("under_attack_confirm"); }, eUnknown, eGameMain},
        {"under attack", attacked, eGameMain, eUnderAttack},
        {"under attack in eUnderAttack", attacked, eUnderAttack, eUnknown},
        {"back home", backHome, eUnknown, eUnderAttack},
        {"back home on white", whiteBackHome, eUnknown, eBSRestarting},
        {"back home in eUnderAttack", whiteBackHome, eUnderAttack, eUnknown},
        {"nothing", [] { return Screen(Backdrop::eResult); }, eUnknown, eUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show(c.screen());
        robot->currentState = c.current;
        EXPECT_EQ(robot->JudgeScreenState(), c.answer);
    }
    robot->scene.reset();
    EXPECT_EQ(robot->JudgeScreenState(), eUnknown);
}

TEST_F(RobotJudgeTest, OneGreyProbePixelUnderTheBackHomeScreenMeansStillAttacked)
{
    Screen screen = Screen(Backdrop::eWhite).Draw("under_attack_backhome");
    cv::Mat image = screen.Image().clone();
    image.at<cv::Vec3b>(100, 309) = cv::Vec3b(230, 230, 219);
    robot->scene = std::make_shared<GameScene>(image);
    robot->currentState = eUnknown;
    EXPECT_EQ(robot->JudgeScreenState(), eUnderAttack);
}

} // namespace
