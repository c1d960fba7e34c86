// The troop bar of the stand-in game's battlefield as the combat state reads it: which kinds, where,
// in which order, with which counts, and the clan castle's card told from its lookalikes.
#include "tests/assistant/states/CombatTestSupport.h"

#include "tools/datagen/SceneCatalog.h"

#include <algorithm>

namespace {

using Policy = CombatMapInfo::STroopDropPolicy;
using Names = std::vector<std::string>;

class TroopBarTest : public CombatTest {
protected:
    // The game on the battlefield with this army; the robot's first screenshot shows it.
    void StartWith(std::function<void(GameModel&)> army)
    {
        Start(ScenarioFile().StartOn("matching").With([army](GameModel& m) {
            SearchABase(m);
            m.army.troops.clear();
            m.army.kingReady = false;
            m.army.queenReady = false;
            army(m);
        }));
        Combat()._dropSetting = EverythingDrops();
    }

    void SetPriority(const std::string& name, std::int32_t priority)
    {
        auto policy = std::make_unique<Policy>();
        policy->priority = priority;
        robot->combatMap.policies[name.c_str()] = std::move(policy);
    }

    Names Order()
    {
        Names names;
        for (const auto& [name, info] : Combat()._troopOrder)
            names.emplace_back(name);
        return names;
    }

    // Where the game draws the card of the kind: the centre of its place on the bar.
    cv::Point CardCentre(const std::string& card)
    {
        const auto cards = Standin::Game::TroopBar(game->Model().army, game->Model().battle);
        const auto found = std::find_if(cards.begin(), cards.end(), [&](const auto& c) { return c.first == card; });
        EXPECT_NE(found, cards.end()) << card;
        const int index = static_cast<int>(found - cards.begin());
        return {4 + Datagen::kCardPitch * index + Datagen::kCardWidth / 2, Datagen::kCardTop + 22};
    }

    cv::Point Listed(const std::string& name)
    {
        const auto& troops = Combat()._availableTroops;
        const auto found = troops.find(name.c_str());
        if (found == troops.end())
            return {-1, -1};
        return {found->second.x, found->second.y};
    }
};

TEST_F(TroopBarTest, KindsGoInPriorityOrderThenInNameOrder)
{
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::int32_t>> priorities;
        Names order;
    } cases[] = {
        {"policies first", {{"barbarian", 2}, {"archer", 1}}, {"archer", "barbarian", "PEKKA"}},
        {"equal priorities", {{"barbarian", 1}, {"archer", 1}, {"PEKKA", 1}}, {"PEKKA", "archer", "barbarian"}},
        {"no policies", {}, {"PEKKA", "archer", "barbarian"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith([](GameModel& m) { m.army.troops = {{"barbarian", 60}, {"archer", 80}, {"PEKKA", 2}}; });
        for (const auto& [name, priority] : c.priorities)
            SetPriority(name, priority);
        EXPECT_EQ(Combat()._FindAvailableTroops(*robot, false), 3);
        EXPECT_EQ(Order(), c.order);
        EXPECT_EQ(Listed("archer"), CardCentre("archer"));
        EXPECT_EQ(Combat()._availableTroops.at("barbarian").priority, c.priorities.empty() ? 99 : c.priorities[0].second);
        StartOver();
    }
}

TEST_F(TroopBarTest, TheDropSettingLeavesOutTroopsAndHeroesItDoesNotAllow)
{
    StartWith([](GameModel& m) {
        m.army.troops = {{"archer", 80}, {"giant", 8}, {"minion", 12}};
        m.army.bigMinionIcon = true;
        m.army.kingReady = true;
        m.army.queenReady = true;
        m.battle.queenOnField = true;
    });
    Ravelin::SCombatDropSetting& setting = Combat()._dropSetting;
    setting.otherTroops.erase(2);
    setting.otherTroops[6] = 0;
    EXPECT_EQ(Combat()._FindAvailableTroops(*robot, false), 4);
    EXPECT_EQ(Order(), (Names{"aq_large", "archer", "bk", "minion"})) << "the larger minion icon is a minion";
    EXPECT_EQ(Listed("minion"), CardCentre("minion"));
    EXPECT_TRUE(Logged("Do NOT drop: giant", "Default"));

    setting.dropBK = false;
    setting.dropAQ = false;
    EXPECT_EQ(Combat()._FindAvailableTroops(*robot, false), 2);
    EXPECT_EQ(Order(), (Names{"archer", "minion"})) << "neither card of a hero the setting keeps back";
}

TEST_F(TroopBarTest, CountsAreReadWhenAskedAndKeptAcrossLaterReadings)
{
    StartWith([](GameModel& m) {
        m.army.troops = {{"barbarian", 60}, {"archer", 7}, {"wallbreaker", 0}};
        m.army.kingReady = true;
    });
    StateGameCombat& combat = Combat();
    EXPECT_EQ(combat._FindAvailableTroops(*robot, true), 3);
    EXPECT_EQ(combat._troopCounts, (CombatMapInfo::CountByName{{"archer", 7}, {"barbarian", 60}}))
        << "a spent troop's card is grey; a hero has no count";
    EXPECT_EQ(combat._availableTroops.at("barbarian").count, 60);
    EXPECT_EQ(combat._availableTroops.at("bk").count, 1);
    EXPECT_TRUE(Logged("barbarian: 60", "Default"));

    combat._troopCounts["giant"] = 3;
    EXPECT_EQ(combat._FindAvailableTroops(*robot, false), 3);
    EXPECT_EQ(combat._availableTroops.at("barbarian").count, 1);
    EXPECT_EQ(combat._troopCounts.size(), 3u) << "the counts read before stay";
}

// The castle's icon on the clan castle's card and on a lookalike card: the first hit whose row 556
// is light blue is the castle. When no hit is, the first one stands for it.
TEST_F(TroopBarTest, TheCastleIsTheCardWithTheLightBlueBandAndTheSettingHoldsForEitherCard)
{
    const struct {
        const char* name;
        int lookalikes;
        bool castle;
        bool policy;
        bool dropCastle;
        const char* listedAt; // the card the castle is listed at; none: not listed
        std::int32_t priority;
    } cases[] = {
        {"lookalike and castle", 1, true, true, true, "castle", 99},
        {"lookalike and castle, kept back", 1, true, true, false, nullptr, 0},
        {"lookalike alone", 1, false, true, true, Standin::Game::kCastleLookalike, 3},
        {"lookalike alone, no policy", 1, false, false, true, Standin::Game::kCastleLookalike, 99},
        {"lookalike alone, kept back", 1, false, true, false, nullptr, 0},
        {"castle alone", 0, true, false, true, "castle", 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith([&](GameModel& m) {
            m.army.troops = {{"archer", 5}};
            m.army.castleLookalikes = c.lookalikes;
            m.army.castle.clear();
            if (c.castle)
                m.army.castle = {{"wizard", 2}};
        });
        if (c.policy)
            SetPriority("castle", 3);
        Combat()._dropSetting.dropCastle = c.dropCastle;
        Combat()._FindAvailableTroops(*robot, false);
        if (c.listedAt) {
            EXPECT_EQ(Listed("castle"), CardCentre(c.listedAt));
            EXPECT_EQ(Combat()._availableTroops.at("castle").priority, c.priority);
        } else {
            EXPECT_FALSE(Combat()._availableTroops.contains("castle"));
        }
        StartOver();
    }
}

TEST_F(TroopBarTest, WithoutAScreenshotTheBarIsEmpty)
{
    StartWith([](GameModel& m) { m.army.troops = {{"archer", 5}}; });
    // No screenshot comes while the bar is read: the game answers far later than the robot waits.
    game->frameLagMs = 3'600'000;
    robot->scene.reset();
    EXPECT_EQ(Combat()._FindAvailableTroops(*robot, true), 0);
    EXPECT_TRUE(Combat()._troopOrder.empty());
    EXPECT_TRUE(Logged("available troops size: 0", "Default"));
}

} // namespace
