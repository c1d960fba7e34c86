#include "tests/assistant/states/StateGameMatchingSupport.h"

#include <map>
#include <sstream>

namespace {

constexpr std::int32_t kTrophiesOfTownHallTen = 1500;

// Settings under which every analysis runs and every base the loot test lets through is attacked.
void EveryAnalysis(Ravelin::SCOCSettings& s)
{
    Ravelin::SSetting_match& m = s.match;
    m.skipDefense.maxBareValue = 1000;
    m.skipDefense.maxBareValueInActive = 1000;
    m.attackNewlyInActive = true;
    m.matchTownHallLevel = true;
    m.trophiesTHLevel = 1;
}

Base Seeded(std::uint32_t index)
{
    return Standin::Game::GenerateBase(1, index, kTrophiesOfTownHallTen);
}

// The defences of a kind by level, as a combat map or a base lists them.
template <class List, class TypeOf, class LevelOf>
std::map<std::pair<int, int>, int> Defences(const List& list, TypeOf type, LevelOf level)
{
    std::map<std::pair<int, int>, int> counts;
    for (const auto& item : list) {
        const int t = type(item);
        if (t == Ravelin::eWizardTower || t == Ravelin::eMortar || t == Ravelin::eInfernoTower)
            ++counts[{t, level(item)}];
        if (t == Ravelin::eXBow)
            ++counts[{t, 0}];
    }
    return counts;
}

} // namespace

class StateGameMatchingSeededTest : public StateGameMatchingTest {
protected:
    StateGameMatchingSeededTest() { EveryAnalysis(Settings()); }

    // Everything the search made of the base on screen: its decision and the analysed base.
    std::string Judge()
    {
        Search()._RecogLootTrophies(*robot);
        robot->matchKind = Search()._MatchResources(*robot) ? 0x1 : 0;
        if (robot->matchKind == 0 && Search()._MatchTownHallLevel(*robot))
            robot->matchKind = 0x10;
        Search()._RecogTownHall(*robot);
        Search()._RecogResourceBuildings(*robot);
        std::ostringstream judged;
        judged << "kind " << robot->matchKind << ", loot " << robot->targetGold << " " << robot->targetElixir << " "
               << robot->targetDarkElixir << " " << robot->targetTrophies << ", activity " << robot->targetActivity
               << ", " << Search().SkipText() << ", area " << robot->combatMap.villageBounds.left << " "
               << robot->combatMap.villageBounds.top << " " << robot->combatMap.villageBounds.right << " "
               << robot->combatMap.villageBounds.bottom << ", buildings";
        for (const Ravelin::SBuildingInfo& b : robot->combatMap.buildings)
            judged << " " << b.type << "/" << b.level << "@" << b.screenX << "," << b.screenY;
        return judged.str();
    }
};

// The search over a hundred of the game's bases: what it reads and recognises is what the game put
// there.
TEST_F(StateGameMatchingSeededTest, AHundredSeededBasesAreJudgedOnWhatTheGameGenerated)
{
    Start(Planned({}));
    robot->trophies = kTrophiesOfTownHallTen;
    for (std::uint32_t index = 0; index < 100; ++index) {
        SCOPED_TRACE(index);
        const Base base = Seeded(index);
        ShowBase(base);
        Judge();
        EXPECT_EQ(robot->targetTrophies, base.trophiesWin);
        ASSERT_EQ(robot->matchKind, 0x1u) << "every base passes the loot test and the defence limit";
        EXPECT_EQ(robot->targetGold, base.gold);
        EXPECT_EQ(robot->targetElixir, base.elixir);
        EXPECT_EQ(robot->targetDarkElixir, base.darkElixir);
        const bool judged = base.gold >= 130000 && base.elixir >= 130000;
        if (!base.inactive || !judged) {
            EXPECT_EQ(robot->targetActivity, 0);
        }

        const Ravelin::BuildingInfoList& found = robot->combatMap.buildings;
        const auto townHall = std::find_if(found.begin(), found.end(),
                                           [](const Ravelin::SBuildingInfo& b) { return b.type == Ravelin::eTownHall; });
        ASSERT_NE(townHall, found.end());
        EXPECT_EQ(townHall->level, base.TownHall().level);
        EXPECT_EQ(Defences(found, [](const auto& b) { return static_cast<int>(b.type); },
                           [](const auto& b) { return b.level; }),
                  Defences(base.buildings, [](const auto& p) { return p.type; }, [](const auto& p) { return p.level; }));
        const bool walled = base.walls.size() > 100;
        const auto walls = std::find_if(found.begin(), found.end(),
                                        [](const Ravelin::SBuildingInfo& b) { return b.type == Ravelin::eWall; });
        ASSERT_EQ(walls != found.end(), walled);
        if (walled) {
            EXPECT_EQ(walls->level, base.walls.front().level);
        }
    }
}

// The robot's wide search finds what the full search finds: the search decides the same and
// analyses every base alike with it and without it.
TEST_F(StateGameMatchingSeededTest, TheWideSearchDecidesAsTheFullSearchDoes)
{
    constexpr std::uint32_t kBases = 10;
    std::vector<std::string> judged[2];
    for (const bool wide : {true, false}) {
        wideSearch = wide;
        Start(Planned({}));
        robot->trophies = kTrophiesOfTownHallTen;
        for (std::uint32_t index = 0; index < kBases; ++index) {
            ShowBase(Seeded(index));
            judged[wide].push_back(Judge());
        }
        StartOver();
    }
    EXPECT_EQ(judged[true], judged[false]);
}
