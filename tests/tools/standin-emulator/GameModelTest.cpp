// The stand-in game's rules, as tables.
#include "tools/standin-emulator/game/GameModel.h"
#include "tests/tools/standin-emulator/GameTestSupport.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

namespace {

using namespace Standin::Game;

TEST(GameModelTest, CollectorsFillAtTheirRateUpToTheirCapacityHoweverTimeIsCutAndATapEmptiesThem)
{
    struct Case {
        std::int64_t perHour;
        std::int64_t capacity;
        std::int64_t elapsedMs;
        int steps;
        std::int64_t stored;
    };
    const Case cases[] = {
        {3600, 100000, 1000, 1, 1},        {3600, 100000, 999, 1, 0},        {3600, 100000, 10000, 100, 10},
        {200000, 400000, 3600000, 1, 200000}, {200000, 400000, 3600000, 360, 200000},
        {200000, 400000, 9000000, 3, 400000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.perHour) + "/h for " + std::to_string(c.elapsedMs) + " ms in " +
                     std::to_string(c.steps) + " steps");
        Village village;
        village.stores.capacity = {1000000, 1000000, 1000};
        village.collectors.push_back({Currency::eGold, {0, 0}, c.perHour, c.capacity, 0, 0});
        for (int i = 0; i < c.steps; ++i)
            village.Advance(c.elapsedMs * i / c.steps, c.elapsedMs * (i + 1) / c.steps);
        EXPECT_EQ(village.collectors[0].stored, c.stored);
        village.Collect(village.collectors[0]);
        EXPECT_EQ(village.stores[Currency::eGold], c.stored);
        EXPECT_EQ(village.collectors[0].stored, 0);
    }
    // A full store takes what fits and leaves the rest in the collector.
    Village full;
    full.stores.capacity = {100, 0, 0};
    full.stores.amount = {90, 0, 0};
    full.collectors.push_back({Currency::eGold, {0, 0}, 0, 50, 50, 0});
    full.Collect(full.collectors[0]);
    EXPECT_EQ(full.stores[Currency::eGold], 100);
    EXPECT_EQ(full.collectors[0].stored, 40);
}

TEST(GameModelTest, AnUpgradeSpendsItsCostAndTakesABuilderUntilItEnds)
{
    Village village;
    village.stores.capacity = {1000000, 1000000, 1000000};
    village.stores.amount = {500000, 0, 0};
    village.builders = 2;
    village.buildings.assign(3, Building{BuildingKind::eDefence, {0, 0}, 3, Currency::eGold, 200000, 10000, 0, 0});
    struct Step {
        std::size_t building;
        std::int64_t nowMs;
        bool upgraded;
        std::int64_t goldAfter;
        int freeAfter;
    };
    const Step steps[] = {
        {0, 0, true, 300000, 1},
        {0, 100, false, 300000, 1},    // already upgrading
        {1, 200, true, 100000, 0},
        {2, 300, false, 100000, 0},    // no builder free, nor gold
        {2, 10000, false, 100000, 1},  // the first builder is back, the gold is not enough
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("building " + std::to_string(s.building) + " at " + std::to_string(s.nowMs));
        EXPECT_EQ(village.Upgrade(village.buildings[s.building], s.nowMs), s.upgraded);
        EXPECT_EQ(village.stores[Currency::eGold], s.goldAfter);
        EXPECT_EQ(village.FreeBuilders(s.nowMs), s.freeAfter);
    }
    EXPECT_EQ(village.buildings[0].level, 4);
    EXPECT_EQ(village.buildings[2].level, 3);
}

TEST(GameModelTest, WallsCostWhatTheUpgradeTableSaysAndAreRaisedOnlyWhenPaid)
{
    const std::pair<int, std::int64_t> costs[] = {{6, 200000}, {7, 500000}, {8, 1000000}, {9, 3000000}, {10, 4000000}};
    for (const auto& [level, cost] : costs) {
        SCOPED_TRACE(level);
        EXPECT_EQ(Village::WallCost(level), cost);
        Village village;
        village.stores.capacity = {10000000, 10000000, 0};
        village.stores.amount = {cost, cost - 1, 0};
        WallPiece wall{{0, 0}, level};
        EXPECT_FALSE(village.UpgradeWall(wall, Currency::eElixir));
        EXPECT_TRUE(village.UpgradeWall(wall, Currency::eGold));
        EXPECT_EQ(wall.level, level + 1);
        EXPECT_EQ(village.stores[Currency::eGold], 0);
    }
}

TEST(GameModelTest, QueuedTroopsArePaidForAndTrainOverTimeWhileTheCampHasRoom)
{
    Army army;
    army.campCapacity = 10;
    army.buildings.push_back({});
    Stores stores;
    stores.capacity = {0, 100000, 0};
    stores.amount = {0, 1000, 0};
    // Archers cost 100 elixir each: 1000 pays for ten, and the eleventh is not queued.
    EXPECT_EQ(army.Queue(0, 2, 11, stores), 10);
    EXPECT_EQ(stores[Currency::eElixir], 0);
    struct Step {
        std::int64_t atMs;
        int archers;
    };
    // Six seconds an archer; the camp holds eight, so the last two wait for room.
    army.troops["giant"] = 0;
    army.campCapacity = 8;
    const Step steps[] = {{5999, 0}, {6000, 1}, {15000, 2}, {48000, 8}, {180000, 8}};
    std::int64_t from = 0;
    for (const Step& s : steps) {
        army.Advance(from, s.atMs, {false});
        from = s.atMs;
        EXPECT_EQ(army.troops["archer"], s.archers) << "at " << s.atMs;
    }
    EXPECT_TRUE(army.CampFull());
    // Cancelling gives back what the rest cost.
    EXPECT_TRUE(army.Cancel(0, 0, stores));
    EXPECT_EQ(stores[Currency::eElixir], 200);
    EXPECT_TRUE(army.buildings[0].queue.empty());
}

TEST(GameModelTest, TheGameShowsItsValuesAsTheScreensWriteThem)
{
    GameModel model(7);
    model.village.stores.amount = {1234567, 987, 30000};
    model.army.troops = {{"archer", 150}, {"giant", 2}};
    const std::pair<const char*, const char*> texts[] = {
        {"gold", "1 234 567"}, {"elixir", "987"}, {"darkElixir", "30 000"}, {"trophies", "1500"},
        {"freeBuilders", "5/5"}, {"camp", "160 / 200"},
    };
    for (const auto& [name, text] : texts)
        EXPECT_EQ(model.Text(name), text) << name;
    EXPECT_FALSE(model.Text("nothing"));
    EXPECT_EQ(Grouped(-1000), "-1 000");
}

} // namespace

namespace {

using namespace Standin::Game;

std::vector<const Placed*> Everything(const Base& base)
{
    std::vector<const Placed*> all;
    for (const auto* list : {&base.buildings, &base.walls, &base.decorations})
        for (const Placed& placed : *list)
            all.push_back(&placed);
    return all;
}

TEST(GameModelTest, SeededBasesAreTheSameForTheSameSeedAndEveryPieceStandsApartInsideTheView)
{
    int walled = 0;
    int inactive = 0;
    int outside = 0;
    for (std::uint32_t index = 0; index < 100; ++index) {
        SCOPED_TRACE(index);
        const Base base = GenerateBase(5, index, 1500);
        const Base again = GenerateBase(5, index, 1500);
        ASSERT_EQ(base.buildings.size(), again.buildings.size());
        EXPECT_EQ(base.gold, again.gold);
        EXPECT_EQ(base.buildings.front().rect, again.buildings.front().rect);
        const std::vector<const Placed*> all = Everything(base);
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i]->rect & cv::Rect(0, 0, 800, 522), all[i]->rect) << all[i]->key;
            // A pixel apart at least, so that no two hits merge.
            for (std::size_t k = i + 1; k < all.size(); ++k) {
                const cv::Rect grown(all[k]->rect.x - 1, all[k]->rect.y - 1, all[k]->rect.width + 2,
                                     all[k]->rect.height + 2);
                EXPECT_EQ((all[i]->rect & grown).area(), 0) << all[i]->key << " and " << all[k]->key;
            }
        }
        EXPECT_EQ(base.TownHall().type, 30);
        walled += base.walls.size() > 100 ? 1 : 0;
        inactive += base.inactive ? 1 : 0;
        const cv::Point hall = (base.TownHall().rect.tl() + base.TownHall().rect.br()) / 2;
        outside += base.InDeployArea(hall) ? 0 : (std::abs(hall.x - 400) > 150 || std::abs(hall.y - 287) > 110 ? 1 : 0);
    }
    // Enough of each kind for the search's rules to meet them.
    EXPECT_GT(walled, 10);
    EXPECT_GT(inactive, 10);
    EXPECT_GT(outside, 5);
    EXPECT_NE(GenerateBase(5, 0, 1500).gold, GenerateBase(6, 0, 1500).gold);
}

TEST(GameModelTest, ABasesLootComesFromItsStoragesAndOnAnInactiveBaseFromItsFullCollectors)
{
    for (std::uint32_t index = 0; index < 40; ++index) {
        SCOPED_TRACE(index);
        const Base base = GenerateBase(9, index, 1500);
        const int th = base.townHallLevel;
        std::int64_t lowGold = 0;
        std::int64_t highGold = 0;
        for (const Placed& b : base.buildings) {
            if (b.type == 42) {
                lowGold += th * th * 2500;
                highGold += th * th * 10000;
            } else if (b.type == 38) {
                lowGold += base.inactive ? 20000 : 1000;
                highGold += base.inactive ? 45000 : 6000;
            }
            // The pink shows under an untouched collector drawn as a collector (not as a full one).
            if (b.type == 39) {
                EXPECT_EQ(b.filled, base.inactive && b.key.starts_with("mine_elixir_")) << b.key;
            }
        }
        EXPECT_GE(base.gold, lowGold);
        EXPECT_LE(base.gold, highGold);
        EXPECT_EQ(base.hasDarkElixir, th >= 7);
        EXPECT_EQ(base.darkElixir == 0, !base.hasDarkElixir && base.darkElixir == 0);
    }
}

TEST(GameModelTest, EachSearchCostsGoldAndShowsTheNextBaseAndNoneIsShownWithoutTheGold)
{
    GameModel model(3);
    const std::int64_t cost = model.SearchCost();
    EXPECT_EQ(cost, 750) << "town hall 9";
    model.village.stores.amount[0] = cost * 2 + 10;
    ASSERT_TRUE(model.Act("search"));
    EXPECT_EQ(model.village.stores[Currency::eGold], cost + 10);
    const std::int64_t firstGold = model.search.base->gold;
    model.Act("search");
    EXPECT_EQ(model.village.stores[Currency::eGold], 10);
    EXPECT_EQ(model.search.basesShown, 2u);
    EXPECT_NE(model.search.base->gold, firstGold);
    model.Act("search");
    EXPECT_EQ(model.search.basesShown, 2u) << "10 gold pays for no search";
    EXPECT_EQ(model.Number("canSearch"), 0);
    EXPECT_EQ(model.Text("lootGold"), Grouped(model.search.base->gold));
    model.Act("endSearch");
    EXPECT_FALSE(model.search.base);
}

} // namespace

namespace {

using namespace Standin::Game;

// A point on the grass outside the red line, and one inside it.
cv::Point OnTheGrass(const Base& base)
{
    (void)base;
    return {400, 6};
}

TEST(GameModelTest, ADropLowersItsCardsCountNeverBelowZeroAndOnlyOnTheGrassOutsideTheRedLine)
{
    GameModel model(4);
    model.Advance(0);
    model.Act("search");
    const Base& base = *model.search.base;
    model.army.troops = {{"archer", 2}};
    model.battle.selected = "archer";
    EXPECT_FALSE(model.battle.Drop({400, 287}, base, model.army, 10)) << "inside the red line";
    EXPECT_FALSE(model.battle.started);
    EXPECT_TRUE(model.battle.Drop(OnTheGrass(base), base, model.army, 10));
    EXPECT_TRUE(model.battle.started);
    EXPECT_TRUE(model.battle.Drop(OnTheGrass(base), base, model.army, 20));
    EXPECT_FALSE(model.battle.Drop(OnTheGrass(base), base, model.army, 30)) << "none left";
    EXPECT_EQ(model.army.troops["archer"], 0);
    EXPECT_EQ(TroopBar(model.army, model.battle).front(), (std::pair<std::string, int>("archer", 0)));
    // A hero goes once, and its card turns into its ability's.
    model.battle.selected = "bk";
    EXPECT_TRUE(model.battle.Drop(OnTheGrass(base), base, model.army, 40));
    EXPECT_FALSE(model.battle.Drop(OnTheGrass(base), base, model.army, 50));
    const auto bar = TroopBar(model.army, model.battle);
    EXPECT_NE(std::find(bar.begin(), bar.end(), std::pair<std::string, int>("bk_large", -1)), bar.end());
    // Spells go anywhere on the field.
    model.battle.selected = "rage";
    EXPECT_TRUE(model.battle.Drop({400, 287}, base, model.army, 60));
    EXPECT_EQ(model.army.spells["rage"], 1);
}

// The count on a kind's card; none without a card.
std::optional<int> CardCount(const GameModel& model, const std::string& kind)
{
    for (const auto& [name, count] : TroopBar(model.army, model.battle)) {
        if (name == kind)
            return count;
    }
    return std::nullopt;
}

// Training goes on during a battle and refills the camps as the drops empty them, but the battle
// has the army that entered it: a kind it has spent stays spent, and once the last troop it brought
// has fallen it ends. What trained meanwhile waits at home.
TEST(GameModelTest, TrainingDuringABattleFillsTheCampsAtHomeNotTheBattlesArmy)
{
    const struct {
        const char* kind;
        bool spell;
        std::size_t building; // of the starting army
        int slot;
        int trainedIn24s;
    } cases[] = {
        {"archer", false, 0, 2, 4}, // barracks, 6 s each
        {"minion", false, 4, 1, 2}, // dark barracks, 12 s each
        {"rage", true, 6, 3, 4},    // spell factory, 6 s each
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        GameModel model(4);
        model.Advance(0);
        model.Act("search");
        const Base& base = *model.search.base;
        model.army.troops = {{"barbarian", 1}};
        model.army.spells.clear();
        auto& home = c.spell ? model.army.spells : model.army.troops;
        home[c.kind] = 2;
        ASSERT_EQ(model.army.Queue(c.building, c.slot, 10, model.village.stores), 10);
        for (const char* kind : {"barbarian", c.kind, c.kind}) {
            model.battle.selected = kind;
            ASSERT_TRUE(model.battle.Drop(OnTheGrass(base), base, model.army, 0));
        }
        int mostShown = 0;
        for (std::int64_t t = 1000; t <= Battle::kTroopLifeMs; t += 1000) {
            model.Advance(t);
            mostShown = std::max(mostShown, CardCount(model, c.kind).value_or(-1));
        }
        EXPECT_EQ(mostShown, 0) << "the card's count while the troops fight";
        EXPECT_FALSE(model.battle.Drop(OnTheGrass(base), base, model.army, model.Now())) << "none left";
        model.Advance(24000);
        EXPECT_TRUE(model.battle.ended) << "the army it brought is spent";
        model.Act("returnHome");
        EXPECT_EQ(home[c.kind], c.trainedIn24s);
        EXPECT_EQ(model.army.troops["barbarian"], 0);
    }
}

TEST(GameModelTest, TheBattleTakesLootAsItDestroysAndTheReturnAddsItWithTheBonusAndTheTrophies)
{
    GameModel model(4);
    model.Advance(0);
    model.Act("search");
    const Base base = *model.search.base;
    const std::array<std::int64_t, 3> before = model.village.stores.amount;
    const std::int64_t trophies = model.village.trophies;
    model.army.troops = {{"giant", 20}};
    model.battle.selected = "giant";
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(model.battle.Drop(OnTheGrass(base), base, model.army, 0));
    std::int64_t lastGold = -1;
    for (std::int64_t t = 1000; t <= 60000 && !model.battle.ended; t += 1000) {
        model.Advance(t);
        EXPECT_GE(model.battle.takenGold, lastGold) << "loot only grows";
        lastGold = model.battle.takenGold;
        EXPECT_EQ(model.Number("lootGold"), base.gold - model.battle.takenGold);
    }
    ASSERT_TRUE(model.battle.ended);
    EXPECT_GT(model.battle.Stars(), 0);
    const std::int64_t gold = model.battle.takenGold + model.BonusGold();
    const std::int64_t elixir = model.battle.takenElixir + model.BonusGold();
    const std::int64_t dark = model.battle.takenDarkElixir + model.BonusDarkElixir();
    model.Act("returnHome");
    EXPECT_EQ(model.village.stores[Currency::eGold], before[0] + gold);
    EXPECT_EQ(model.village.stores[Currency::eElixir], before[1] + elixir);
    EXPECT_EQ(model.village.stores[Currency::eDarkElixir], before[2] + dark);
    EXPECT_EQ(model.village.trophies, trophies + base.trophiesWin);
    EXPECT_FALSE(model.search.base);
    EXPECT_FALSE(model.battle.started);
}

TEST(GameModelTest, ASurrenderBeforeAStarLosesTrophiesAndKeepsWhatWasTaken)
{
    GameModel model(4);
    model.Advance(0);
    model.Act("search");
    const Base base = *model.search.base;
    model.army.troops = {{"barbarian", 1}};
    model.battle.selected = "barbarian";
    ASSERT_TRUE(model.battle.Drop(OnTheGrass(base), base, model.army, 0));
    model.Advance(1000);
    model.Act("surrender");
    EXPECT_TRUE(model.battle.ended);
    EXPECT_EQ(model.battle.Stars(), 0);
    EXPECT_EQ(model.TrophiesOfBattle(), -base.trophiesLose);
    EXPECT_EQ(model.Text("wonTrophies"), std::to_string(base.trophiesLose));
}

} // namespace

namespace {

// The frames of a game played by the same taps at the same times.
std::vector<cv::Mat> Played(std::uint32_t seed)
{
    auto player = GamePlayer(seed);
    std::vector<cv::Mat> frames;
    std::int64_t now = 1000;
    const auto tap = [&](cv::Point at) {
        player->OnMessage({Platform::WM_LBUTTONDOWN, 0, Platform::MakePointLParam(at.x, at.y)}, now);
        now += 80;
        player->OnMessage({Platform::WM_LBUTTONUP, 0, Platform::MakePointLParam(at.x, at.y)}, now);
    };
    const auto wait = [&](std::int64_t ms) {
        for (const std::int64_t until = now + ms; now < until; now += 100)
            player->OnTime(now);
        frames.push_back(player->Frame().clone());
    };
    player->Show("village", now);
    wait(60000);
    tap({72, 532}); // start_match
    wait(500);
    tap({180, 412}); // find_a_match
    wait(2000);
    tap({724, 498}); // match_next
    wait(2000);
    tap({30, 574});  // the first card
    tap({217, 150}); // a drop on the grass
    wait(5000);
    return frames;
}

TEST(GameModelTest, TheSameSeedAndTheSameInputsGiveTheSameFramesByteForByte)
{
    const std::vector<cv::Mat> first = Played(11);
    const std::vector<cv::Mat> again = Played(11);
    const std::vector<cv::Mat> other = Played(12);
    ASSERT_EQ(first.size(), again.size());
    bool differs = false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(cv::norm(first[i], again[i], cv::NORM_INF), 0.0) << "frame " << i;
        differs = differs || cv::norm(first[i], other[i], cv::NORM_INF) > 0;
    }
    EXPECT_TRUE(differs) << "another seed shows other bases";
}

TEST(GameModelTest, AWhiteScreenKeepsTheCloudsBetweenTwoBasesUntilItIsOff)
{
    auto player = GamePlayer();
    player->Model().Advance(0);
    player->Model().Act("search");
    player->Show("clouds", 0);
    player->Model().whiteScreen = true;
    for (std::int64_t now = 0; now <= 60000; now += 500)
        player->OnTime(now);
    EXPECT_EQ(player->CurrentScreen(), "clouds");
    player->Model().whiteScreen = false;
    player->OnTime(60500);
    EXPECT_EQ(player->CurrentScreen(), "matching");
}

// The clouds between two bases last as long as the game looks for an opponent, a long while when the
// search is slow.
TEST(GameModelTest, TheCloudsBetweenTwoBasesLastAsLongAsTheSearchForAnOpponent)
{
    for (const bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow" : "quick");
        auto player = GamePlayer();
        player->Model().Advance(0);
        player->Model().slowSearch = slow;
        player->Model().Act("search");
        player->Show("clouds", 0);
        const std::int64_t lasting = slow ? 20000 : 1500;
        player->OnTime(lasting - 1);
        EXPECT_EQ(player->CurrentScreen(), "clouds");
        player->OnTime(lasting);
        EXPECT_EQ(player->CurrentScreen(), "matching");
    }
}

// The dialog over the base comes once, over a base of the search (or its battle) shown for 2 s, and a
// tap on it ends the search: the game goes home through the clouds.
TEST(GameModelTest, TheDialogOverTheBaseComesOnceOverABaseShownFor2sAndATapOnItEndsTheSearch)
{
    for (const char* screen : {"matching", "battle"}) {
        SCOPED_TRACE(screen);
        auto player = GamePlayer();
        std::int64_t now = 0;
        player->Model().Advance(now);
        player->Model().Act("search");
        player->Show(screen, now);
        player->Model().dialogOverBase = true;
        EXPECT_FALSE(player->OnTime(now += 1999));
        EXPECT_TRUE(player->OnTime(now += 1));
        EXPECT_EQ(player->CurrentScreen(), "dialogoverbase");
        EXPECT_FALSE(player->Model().dialogOverBase) << "it comes once";
        player->OnMessage({Platform::WM_LBUTTONDOWN, 0, Platform::MakePointLParam(400, 324)}, now);
        player->OnMessage({Platform::WM_LBUTTONUP, 0, Platform::MakePointLParam(400, 324)}, now += 80);
        EXPECT_EQ(player->CurrentScreen(), "returning");
        EXPECT_FALSE(player->Model().search.active);
        player->OnTime(now += 1500);
        EXPECT_EQ(player->CurrentScreen(), "village");

        player->Model().Act("search");
        player->Show(screen, now);
        EXPECT_FALSE(player->OnTime(now += 60000)) << "not again";
    }
}

// The frame is composed on the hook's thread: a value of the game too wide for its area must not
// end the emulator there, but show as an area the reader cannot make out.
TEST(GameModelTest, AGameValueTooWideForItsAreaShowsAnEmptyArea)
{
    GameModel model(1);
    model.village.stores[Currency::eGold] = 999'999'999'999'999;
    Standin::ScreenDescription fromGame;
    fromGame.backdrop = "village";
    fromGame.numbers = {{"my_gold", "gold", true, std::nullopt}};
    Standin::ScreenDescription empty = fromGame;
    empty.numbers = {{"my_gold", "", false, std::nullopt}};
    cv::Mat frame;
    ASSERT_NO_THROW(frame = Standin::ComposeScreen(fromGame, model));
    EXPECT_EQ(cv::norm(frame, Standin::ComposeScreen(empty, model), cv::NORM_INF), 0.0);
}

} // namespace
