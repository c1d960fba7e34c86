#include "tests/assistant/states/StateGameMatchingSupport.h"

#include "assistant/robot/GameGrid.h"

#include <algorithm>

namespace {

// Building slots six cells apart around the town hall in the middle.
std::vector<cv::Point> Slots(std::size_t count)
{
    std::vector<cv::Point> slots;
    for (int x = 10; x <= 34 && slots.size() < count; x += 6) {
        for (int y = 10; y <= 34 && slots.size() < count; y += 6) {
            if (x != 22 || y != 22)
                slots.push_back({x, y});
        }
    }
    return slots;
}

// A town hall and, on the slots in turn, the collectors of each (key, pink rows; -1 none).
HandMadeBase Collectors(const std::vector<std::pair<std::string, int>>& collectors)
{
    HandMadeBase base(9);
    const std::vector<cv::Point> slots = Slots(collectors.size());
    for (std::size_t i = 0; i < collectors.size(); ++i) {
        const auto& [key, pink] = collectors[i];
        base.Put(key, slots[i], 39, 11, pink >= 0, std::max(pink, 0));
    }
    return base;
}

std::vector<std::pair<std::string, int>> Times(std::size_t count, const std::string& key, int pink)
{
    return std::vector<std::pair<std::string, int>>(count, {key, pink});
}

std::vector<std::pair<std::string, int>> operator+(std::vector<std::pair<std::string, int>> a,
                                                   const std::vector<std::pair<std::string, int>>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::size_t CountOf(const Ravelin::BuildingInfoList& buildings, Ravelin::EBuildingType type)
{
    return static_cast<std::size_t>(std::count_if(buildings.begin(), buildings.end(),
                                                  [type](const Ravelin::SBuildingInfo& b) { return b.type == type; }));
}

} // namespace

// The owner's activity from the pink under the elixir collectors, the full-collector images and the
// mark of a neglected base.
TEST_F(StateGameMatchingTest, TheOwnersActivityIsReadFromThePinkUnderTheCollectors)
{
    struct Case {
        const char* name;
        HandMadeBase base;
        std::int32_t gold;
        std::int32_t activity;
        const char* counts; // the default log's line, none when the collectors were not looked at
    };
    const Case cases[] = {
        {"loot one below the judged amount", Collectors(Times(4, "mine_elixir_11", 10)), 129999, 0, nullptr},
        {"four untouched", Collectors(Times(4, "mine_elixir_11", 10)), 130000, 1,
         "TotalCount: 4, Sum_dead: 4, Sum_full: 4, Sum_new_dead: 0"},
        {"three just left, an empty storage",
         Collectors(Times(3, "mine_elixir_11", 1)).Put("storage_elixir_empty", {34, 34}, 43, 11), 130000, 2,
         "TotalCount: 3, Sum_dead: 0, Sum_full: 0, Sum_new_dead: 3"},
        {"three just left, a full storage",
         Collectors(Times(3, "mine_elixir_11", 1)).Put("storage_elixir", {34, 34}, 43, 11), 130000, 0,
         "TotalCount: 3, Sum_dead: 0, Sum_full: 0, Sum_new_dead: 3"},
        {"five pink rows are dead and full", Collectors(Times(1, "mine_elixir_9", 5) + Times(2, "mine_elixir_9", -1)),
         130000, 0, "TotalCount: 3, Sum_dead: 1, Sum_full: 1, Sum_new_dead: 0"},
        {"eight in the first row end the scan",
         Collectors(Times(8, "mine_elixir_11", -1) + Times(1, "mine_elixir_12", 10)), 130000, 0,
         "TotalCount: 8, Sum_dead: 0, Sum_full: 0, Sum_new_dead: 0"},
        {"six in two rows go on to the third",
         Collectors(Times(5, "mine_elixir_11", -1) + Times(1, "mine_elixir_12", -1) + Times(1, "mine_elixir_10", -1) +
                    Times(1, "mine_elixir_9", 10)),
         130000, 0, "TotalCount: 7, Sum_dead: 0, Sum_full: 0, Sum_new_dead: 0"},
        {"four full-collector images", Collectors(Times(4, "mine_e_11", -1)), 130000, 1, nullptr},
        {"three full-collector images", Collectors(Times(3, "mine_e_11", -1)), 130000, 0,
         "TotalCount: 0, Sum_dead: 0, Sum_full: 0, Sum_new_dead: 0"},
    };
    Start(Planned({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        ShowBase(c.base.Made());
        robot->targetGold = c.gold;
        robot->targetElixir = 130000;
        EXPECT_EQ(Search()._CheckDeadFish(*robot), c.activity);
        std::vector<std::string> counts;
        for (const std::string& line : LogLines("Default", Tamsel::LOG_LEVEL_DEBUG)) {
            if (line.starts_with("TotalCount: "))
                counts.push_back(line);
        }
        EXPECT_EQ(counts, c.counts ? std::vector<std::string>{c.counts} : std::vector<std::string>{});
        if (c.gold < 130000) {
            EXPECT_TRUE(robot->combatMap.buildings.empty());
        }
    }
}

TEST_F(StateGameMatchingTest, TheDarkElixirStorageIsFullWithElevenDarkPixelsUnderIt)
{
    struct Case {
        const char* name;
        HandMadeBase base;
        bool full;
        const char* line;
    };
    const Case cases[] = {
        {"full", HandMadeBase(9).Put("storage_darkelixir_3", {16, 28}, 44, 3, true), true, nullptr},
        {"ten dark rows", HandMadeBase(9).Put("storage_darkelixir_3", {16, 28}, 44, 3, true, 10), false,
         "Dark elixir storage is Not full enough..."},
        {"eleven dark rows", HandMadeBase(9).Put("storage_darkelixir_5", {16, 28}, 44, 5, true, 11), true, nullptr},
        {"two storages", HandMadeBase(9).Put("storage_darkelixir_3", {16, 28}, 44, 3, true).Put(
                             "storage_darkelixir_3", {28, 16}, 44, 3, true),
         false, "Can NOT find dark elixir storage..."},
    };
    Start(Planned({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        ShowBase(c.base.Made());
        EXPECT_EQ(Search()._CheckDarkElixirStorage(*robot, true), c.full);
        EXPECT_FALSE(Search()._CheckDarkElixirStorage(*robot, true)) << "judged once per base";
        EXPECT_EQ(c.line != nullptr, c.line && Logged(c.line));
        const Ravelin::BuildingInfoList& buildings = robot->combatMap.buildings;
        if (std::string(c.name) == "two storages") {
            EXPECT_EQ(CountOf(buildings, Ravelin::eDarkElixirStorage), 0u);
            continue;
        }
        ASSERT_EQ(CountOf(buildings, Ravelin::eDarkElixirStorage), 1u);
        const Standin::Game::Placed& storage = c.base.Made().buildings.back();
        EXPECT_EQ(buildings.back().level, storage.level);
        EXPECT_EQ(buildings.back().screenX, storage.rect.x + storage.rect.width / 2);
        EXPECT_EQ(buildings.back().screenY, storage.rect.br().y + 8);
    }
}

TEST_F(StateGameMatchingTest, TheResourceBuildingsOfAResourceAttackGoIntoTheCombatMap)
{
    Start(Planned({}));
    ShowBase(HandMadeBase(9)
                 .Put("mine_gold_8", {10, 10}, 38, 8)
                 .Put("mine_gold_12", {10, 16}, 38, 12)
                 .Put("mine_elixir_10", {16, 10}, 39, 10)
                 .Put("mine_darkelixir_2", {34, 34}, 40, 1)
                 .Put("storage_gold", {28, 10}, 42, 11)
                 .Put("storage_elixir", {10, 28}, 43, 11)
                 .Put("storage_darkelixir_4", {34, 22}, 44, 4, true)
                 .Made());
    robot->matchKind = 0x10;
    Search()._RecogResourceBuildings(*robot);
    EXPECT_TRUE(robot->combatMap.buildings.empty()) << "only for a resource attack";
    robot->matchKind = 0x1;
    Search()._RecogResourceBuildings(*robot);
    const Ravelin::BuildingInfoList& buildings = robot->combatMap.buildings;
    EXPECT_EQ(CountOf(buildings, Ravelin::eGoldMine), 2u);
    EXPECT_EQ(CountOf(buildings, Ravelin::eElixirCollector), 1u);
    EXPECT_EQ(CountOf(buildings, Ravelin::eDarkElixirDrill), 1u);
    EXPECT_EQ(CountOf(buildings, Ravelin::eGoldStorage), 1u);
    EXPECT_EQ(CountOf(buildings, Ravelin::eElixirStorage), 1u);
    EXPECT_EQ(CountOf(buildings, Ravelin::eDarkElixirStorage), 1u);
}

TEST_F(StateGameMatchingTest, TheCollectorsMustLieWithinTheAverageBorderDistance)
{
    // Read back a cell short on both axes, one is added again: 10 and 6 from the border.
    const Base base = HandMadeBase(9).Put("mine_gold_9", {10, 22}, 38, 9).Put("mine_elixir_9", {22, 6}, 39, 9).Made();
    Start(Planned({}));
    ShowBase(base);
    EXPECT_TRUE(Search()._CalculateAverageBorderDistanceInActive(*robot, 8.0f));
    EXPECT_FALSE(Search()._CalculateAverageBorderDistanceInActive(*robot, 7.9f));
    EXPECT_EQ(LastLineStarting("Average Border Distance: "), "Average Border Distance: 8 > 7.9");
}

// The defences weighed against the player's limit, the king's bonus when he is dropped and ready.
TEST_F(StateGameMatchingTest, TheDefencesPassUpToTheLimit)
{
    struct Case {
        std::int32_t limit;
        bool dropKing;
        bool passes;
        std::string text;
    };
    const Case cases[] = {
        {8, false, true, "Match: 8, mortar8: 1, wizard8: 1"},
        {7, false, false, "Skip: 8, mortar8: 1, wizard8: 1"},
        {7, true, true, "Match: 7, mortar8: 1, wizard8: 1, BK: -1"},
    };
    Start(Planned({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ShowBase(HandMadeBase(9).Put("wizard_8", {16, 16}, 31, 8).Put("mortar_8", {28, 28}, 37, 8).Made());
        EXPECT_EQ(Search()._CheckDefense(*robot, c.limit, c.dropKing, false), c.passes);
        EXPECT_EQ(Search().SkipText(), c.text);
        EXPECT_EQ(Search()._CheckDefense(*robot, 100, c.dropKing, false), true);
        EXPECT_EQ(robot->combatMap.buildings.size(), 2u) << "recognised once per base, then only weighed";
    }
}

TEST_F(StateGameMatchingTest, WizardTowersOfLevelsSixAndSevenAreToldByTheColourDownTheirMiddle)
{
    Start(Planned({}));
    ShowBase(HandMadeBase(9).Put("wizard_6", {16, 16}, 31, 6).Put("wizard_7", {28, 28}, 31, 7).Made());
    Search()._CheckDefense(*robot, 100, false, false);
    const Ravelin::BuildingInfoList& buildings = robot->combatMap.buildings;
    ASSERT_EQ(CountOf(buildings, Ravelin::eWizardTower), 2u);
    EXPECT_TRUE(Logged("Wizard_6(125, 48, 105)", "Default"));
    EXPECT_TRUE(Logged("Wizard_7(56, 35, 95)", "Default"));
}

// Two views of one x-bow side by side are one x-bow of the last view's level; one apart stays.
TEST_F(StateGameMatchingTest, ViewsOfOneXBowThatTouchAreOneXBow)
{
    Start(Planned({}));
    ShowBase(HandMadeBase(9)
                 .Put("xbow_1_left", {12, 30}, 32, 1)
                 .Put("xbow_2_ground", {15, 28}, 32, 2)
                 .Put("xbow_3_right", {30, 12}, 32, 3)
                 .Made());
    Search()._CheckDefense(*robot, 100, false, false);
    std::vector<std::int32_t> levels;
    for (const Ravelin::SBuildingInfo& b : robot->combatMap.buildings) {
        if (b.type == Ravelin::eXBow)
            levels.push_back(b.level);
    }
    EXPECT_EQ(levels, (std::vector<std::int32_t>{2, 3}));
}

namespace {

// The village's extent as the walls' pieces give it: their cells, less the grid's outermost ones.
SRect WalledArea(const std::vector<Standin::Game::Placed>& walls)
{
    cv::Point least(44, 44);
    cv::Point most(0, 0);
    for (const Standin::Game::Placed& piece : walls) {
        const cv::Point cell = ScreenToGameGrid((piece.rect.tl() + piece.rect.br()) / 2);
        if (cell.x < 2 || cell.x > 41 || cell.y < 2 || cell.y > 41)
            continue;
        least = {std::min(least.x, cell.x), std::min(least.y, cell.y)};
        most = {std::max(most.x, cell.x), std::max(most.y, cell.y)};
    }
    return SRect(least.x, least.y, most.x, most.y);
}

} // namespace

TEST_F(StateGameMatchingTest, TheWallsGiveTheirLevelAndTheVillagesExtent)
{
    // A seeded base with more than a hundred pieces of one level.
    std::optional<Base> walled;
    for (std::uint32_t index = 0; !walled; ++index) {
        Base base = Standin::Game::GenerateBase(1, index, kPlayerTrophies);
        if (base.walls.size() > 100)
            walled = std::move(base);
    }
    Start(Planned({}));
    ShowBase(*walled);
    Search()._RecogWalls(*robot);
    const CombatMapInfo& map = robot->combatMap;
    ASSERT_EQ(CountOf(map.buildings, Ravelin::eWall), 1u);
    EXPECT_EQ(map.buildings.back().level, walled->walls.front().level);
    EXPECT_EQ(map.villageBounds, WalledArea(walled->walls));

    // The first piece on the screen lies furthest right on the grid; the others follow further
    // left: the least and the most must each move on their own.
    HandMadeBase descending(9);
    descending.Put("wall_9_r", {30, 4}, 41, 9);
    for (int x = 20, placed = 1; placed < 41; x -= 2) {
        for (int y = 28; y <= 40 && placed < 41; y += 2, ++placed)
            descending.Put("wall_9_r", {x, y}, 41, 9);
    }
    ShowBase(descending.Made());
    Search()._RecogWalls(*robot);
    const SRect area = WalledArea(descending.Made().walls);
    EXPECT_EQ(map.villageBounds, area);
    EXPECT_EQ(map.villageCenter, cv::Point((area.left + area.right) / 2, (area.top + area.bottom) / 2));
    EXPECT_EQ(CountOf(map.buildings, Ravelin::eWall), 0u) << "no level of more than a hundred";

    // Forty pieces say too little about the village.
    descending = HandMadeBase(9);
    for (int x = 20, placed = 0; placed < 40; x -= 2) {
        for (int y = 28; y <= 40 && placed < 40; y += 2, ++placed)
            descending.Put("wall_9_r", {x, y}, 41, 9);
    }
    ShowBase(descending.Made());
    Search()._RecogWalls(*robot);
    EXPECT_EQ(map.villageBounds, SRect(0, 0, 44, 44));
    EXPECT_EQ(map.villageCenter, cv::Point(22, 22));
}
