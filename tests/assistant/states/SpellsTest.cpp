// Rage and healing on the stand-in game's battlefield: the cards read at the entry, the gates of
// the motion test, one spell per look and the ten seconds between two of a kind, the low-loot stop,
// the looks on the game's own fight; lightning on the dark elixir storage.
#include "tests/assistant/states/CombatTestSupport.h"
#include "tests/assistant/states/StateGameMatchingSupport.h"

#include "assistant/states/SpellMotion.h"
#include "engine/system/PerfTime.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

class SpellsTest : public CombatTest {
protected:
    // How the loot panel shows the gold: as the game has it, not at all, or as a text read as "/5".
    enum class EGoldText { eShown, eMissing, eMisread };

    // A battle with `rage` and `healing` spells on the bar, both allowed `most` casts, the attack
    // `elapsed` old at batch `batch`; the cards read as the entry reads them.
    void StartBattle(int rage, int healing, int most, std::uint32_t kind, std::int64_t gold = 500000,
                     EGoldText goldText = EGoldText::eShown)
    {
        ScenarioFile scenario = ScenarioFile().StartOn("battle");
        if (goldText == EGoldText::eMissing)
            scenario.Without("battle", "available_loot_gold");
        if (goldText == EGoldText::eMisread)
            scenario.Number("battle", "available_loot_gold", "/ 5");
        Start(scenario.With([=](GameModel& m) {
            SearchABase(m);
            m.army.spells = {{"rage", rage}, {"healing", healing}};
            m.search.base->gold = gold;
            m.search.base->elixir = gold;
            m.search.base->hasDarkElixir = false;
        }));
        robot->matchKind = kind;
        StateGameCombat& combat = Combat();
        combat._dropSetting.activeDropRage = most;
        combat._dropSetting.activeDropHealing = most;
        combat._spellsStopped = false;
        combat._DropRageHealing_Initialize(*robot);
        combat._combatStartTime = Tamsel::GetPerfTimeMs();
        combat._batch = 2;
        game->ForgetInput();
        battlefield = robot->scene;
    }

    // One look of the spell timer with the battlefield as the game shows it, then one with three
    // changes around the village's middle painted in: whether a spell went down, and which.
    std::string LookTwiceWithAFight()
    {
        StateGameCombat& combat = Combat();
        const std::size_t before = Clicks().size();
        combat._lastCombatScene.reset();
        if (robot->scene)
            robot->scene = battlefield;
        combat._DropRageHealing_CheckAndDrop(*robot);
        if (robot->scene) {
            cv::Mat changed = robot->scene->GetImage().clone();
            for (const cv::Point& offset : {cv::Point(-30, 0), cv::Point(30, 0), cv::Point(0, 30)})
                cv::rectangle(changed, cv::Rect(kFight + offset - cv::Point(8, 8), cv::Size(16, 16)),
                              cv::Scalar(240, 240, 240), cv::FILLED);
            robot->scene = std::make_shared<GameScene>(changed);
        }
        combat._DropRageHealing_CheckAndDrop(*robot);
        const std::vector<cv::Point> clicks = Clicks();
        if (clicks.size() == before)
            return "none";
        EXPECT_EQ(clicks.size(), before + 2);
        EXPECT_LE(cv::norm(clicks.back() - (kFight + cv::Point(0, 10))), 1.5) << "cast on the changes' centre";
        const cv::Point card = clicks[clicks.size() - 2];
        for (const auto spell : {StateGameCombat::eRage, StateGameCombat::eHealing}) {
            if (card == cv::Point(combat._spells[spell].cardX, combat._spells[spell].cardY))
                return spell == StateGameCombat::eRage ? "rage" : "healing";
        }
        return "a tap elsewhere";
    }

    const cv::Point kFight = GameGridToScreen({24, 24});
    // The battle as the game showed it at the start.
    std::shared_ptr<GameScene> battlefield;
};

TEST_F(SpellsTest, TheEntryReadsTheCardsOfTheSpellsItMayCast)
{
    StartBattle(2, 3, 1, kForLoot);
    const StateGameCombat& combat = Combat();
    EXPECT_EQ(combat._spells[0].available, 2);
    EXPECT_EQ(combat._spells[1].available, 3);
    EXPECT_EQ(combat._spells[0].maxCasts, 1);
    EXPECT_TRUE(combat._spellTimer.enabled);
    EXPECT_EQ(combat._spellTimer.period, 3500);

    StartOver();
    StartBattle(2, 3, 0, kForLoot);
    EXPECT_FALSE(Combat()._spellTimer.enabled) << "no spell allowed";
    EXPECT_EQ(Combat()._spells[0].available, 0) << "nor read";

    StartOver();
    StartBattle(0, 0, 2, kForLoot);
    EXPECT_FALSE(Combat()._spellTimer.enabled) << "no card on the bar";
}

TEST_F(SpellsTest, RageFirstThenHealingAndTheSameKindOnlyTenSecondsLater)
{
    StartBattle(2, 2, 2, kForTownHallLevel);
    clock.Advance(20s);
    EXPECT_EQ(LookTwiceWithAFight(), "rage");
    EXPECT_TRUE(Logged("Drop a Rage"));
    EXPECT_EQ(game->Model().army.spells.at("rage"), 1) << "the game took the spell";
    EXPECT_EQ(game->Model().battle.dropped.back().kind, "rage");
    // A cast is followed by a 2 s wait: the next look comes 5.5 s after the rage.
    clock.Advance(3500ms);
    EXPECT_EQ(LookTwiceWithAFight(), "healing") << "rage waits 10 s after its first";
    clock.Advance(1s);
    EXPECT_EQ(LookTwiceWithAFight(), "none") << "rage 8.5 s ago, healing 3 s ago";
    clock.Advance(2s);
    EXPECT_EQ(LookTwiceWithAFight(), "rage") << "10.5 s after the first";
    EXPECT_EQ(Combat()._spells[0].casts, 2);
    clock.Advance(11s);
    EXPECT_EQ(LookTwiceWithAFight(), "healing") << "all the rage on the bar is spent";
}

TEST_F(SpellsTest, TheCastsStopAtTheSettingsMostOrTheCardsCount)
{
    StartBattle(1, 2, 3, kForTownHallLevel);
    Combat()._spells[1].maxCasts = 0;
    clock.Advance(20s);
    EXPECT_EQ(LookTwiceWithAFight(), "rage");
    clock.Advance(11s);
    EXPECT_EQ(LookTwiceWithAFight(), "none") << "one rage on the bar; healing not allowed";
}

// The gates of a look, each case on a fresh battle with the same painted fight.
TEST_F(SpellsTest, NoSpellBeforeTheThirdBatchAndFifteenSecondsOrOnLowLoot)
{
    struct Case {
        const char* name;
        std::int32_t batch;
        std::chrono::milliseconds elapsed;
        std::uint32_t kind;
        std::int64_t loot; // gold and elixir each
        bool dropScreenshot;
        EGoldText goldText;
        std::string cast;
        bool lowLoot;
    };
    const Case cases[] = {
        {"batch 1 at 40 s", 1, 40s, kForLoot, 500000, false, EGoldText::eShown, "none", false},
        {"batch 2 at 14.9 s", 2, 14900ms, kForLoot, 500000, false, EGoldText::eShown, "none", false},
        {"batch 2 at 15 s", 2, 15000ms, kForLoot, 500000, false, EGoldText::eShown, "rage", false},
        {"loot search, low loot", 2, 20s, kForLoot, 70000, false, EGoldText::eShown, "none", true},
        // An unreadable figure says nothing of the loot: it does not stop the spells.
        {"loot search, the gold unreadable", 2, 20s, kForLoot, 70000, false, EGoldText::eMissing, "rage", false},
        {"loot search, the gold misread", 2, 20s, kForLoot, 70000, false, EGoldText::eMisread, "rage", false},
        {"loot and town-hall search, low loot not checked", 2, 20s, kForLoot | kForTownHallLevel, 70000, false,
         EGoldText::eShown, "rage", false},
        // The restart state may have dropped the screenshot.
        {"no screenshot", 2, 20s, kForTownHallLevel, 500000, true, EGoldText::eShown, "none", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartBattle(2, 2, 2, c.kind, c.loot, c.goldText);
        Combat()._batch = c.batch;
        clock.Advance(c.elapsed);
        if (c.dropScreenshot)
            robot->scene.reset();
        EXPECT_EQ(LookTwiceWithAFight(), c.cast);
        EXPECT_EQ(Logged("Low available loots"), c.lowLoot);
        EXPECT_EQ(Combat()._spellsStopped, c.lowLoot);
        StartOver();
    }
}

// Three troops reach the town hall alone, from three sides, through the real screenshots: while
// they walk, their dots are too small for the motion test; once they stand at the town hall, their
// blows there are what two looks 3.5 s apart find, whatever the moment of the first.
TEST_F(SpellsTest, TheLooksFindLoneTroopsFightingAtTheTownHallButNotWalking)
{
    const HandMadeBase base(9);
    Start(ScenarioFile().StartOn("battle").With([&base](GameModel& m) {
        m.search.planned = {base.Made()};
        SearchABase(m);
        m.army.troops = {{"giant", 3}};
        m.battle.selected = "giant";
        for (const cv::Point& cell : {cv::Point(3, 22), cv::Point(22, 3), cv::Point(41, 22)})
            m.battle.Drop(At(cell.x, cell.y), *m.search.base, m.army, m.Now());
    }));
    const GameModel& model = game->Model();
    ASSERT_EQ(model.battle.dropped.size(), 3u);
    const auto look = [this] { return BattlefieldLook(*robot->scene); };
    const auto allStriking = [&model] {
        return std::ranges::all_of(model.battle.dropped, [&model](const auto& troop) {
            return model.battle.Striking(troop, *model.search.base, model.Now()).has_value();
        });
    };

    PassFor(2s);
    for (int pair = 0; pair < 3; ++pair) {
        const GameScenePtr before = look();
        PassFor(3500ms);
        EXPECT_FALSE(FightCentre(*before, *look())) << "walking, look " << pair;
    }
    ASSERT_FALSE(allStriking()) << "still on their way";

    ASSERT_TRUE(PassUntil(allStriking, 20s));
    const cv::Rect hall = Base().TownHall().rect;
    const cv::Point hallMiddle = (hall.tl() + hall.br()) / 2;
    // Two pairs of looks, the second half a second after the first: a look may come at any moment.
    PassFor(400ms);
    const GameScenePtr first = look();
    PassFor(500ms);
    const GameScenePtr second = look();
    PassFor(3000ms);
    const GameScenePtr third = look();
    PassFor(500ms);
    const GameScenePtr fourth = look();
    for (const auto& [before, after] : {std::pair(&first, &third), std::pair(&second, &fourth)}) {
        const std::optional<cv::Point> centre = FightCentre(**before, **after);
        ASSERT_TRUE(centre.has_value()) << "fighting";
        EXPECT_LT(cv::norm(*centre - hallMiddle), 25) << *centre << " for the town hall at " << hallMiddle;
    }
    EXPECT_TRUE(allStriking()) << "the looks came while they fought";
}

// Lightning on a base with a dark elixir storage: just below the one storage the battlefield shows,
// or where the search recorded it when the screen shows none or two; one after the other while the
// bar offers one, five at most.
TEST_F(SpellsTest, LightningGoesJustBelowTheDarkElixirStorageWhileTheBarHasOne)
{
    const cv::Point storageCell(30, 22);
    const cv::Point recorded = At(14, 30);
    struct Case {
        const char* name;
        int storagesShown;
        bool recordedBySearch;
        int onBar;
        int casts;
    };
    const Case cases[] = {
        {"one storage shown", 1, false, 3, 3},
        {"seven on the bar: five at most", 1, false, 7, 5},
        {"one shown and one recorded: the one shown", 1, true, 2, 2},
        {"two shown: where the search saw it", 2, true, 3, 3},
        {"none shown: where the search saw it", 0, true, 2, 2},
        {"none shown nor recorded: no lightning", 0, false, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandMadeBase made(9);
        if (c.storagesShown >= 1)
            made.Put("storage_darkelixir_3", storageCell, 44, 3);
        if (c.storagesShown == 2)
            made.Put("storage_darkelixir_5", {14, 22}, 44, 5);
        Start(ScenarioFile().StartOn("battle").With([&](GameModel& m) {
            m.search.planned = {made.Made()};
            SearchABase(m);
            m.army.spells = {{"lightning", c.onBar}};
        }));
        if (c.recordedBySearch)
            robot->combatMap.buildings.push_back({Ravelin::eDarkElixirStorage, 3, recorded.x, recorded.y});
        game->ForgetInput();

        Combat()._DropLightningOnDarkElixir(*robot);
        const GameModel& model = game->Model();
        EXPECT_EQ(model.army.spells.at("lightning"), c.onBar - c.casts);
        std::vector<cv::Point> strikes;
        for (const Standin::Game::Dropped& d : model.battle.dropped) {
            EXPECT_EQ(d.kind, "lightning");
            strikes.push_back(d.at);
        }
        ASSERT_EQ(strikes.size(), static_cast<std::size_t>(c.casts));
        cv::Point expected = recorded;
        if (c.storagesShown == 1) {
            const cv::Rect storage = model.search.base->buildings.at(1).rect;
            expected = {storage.x + storage.width / 2, storage.y + storage.height + 8};
        }
        for (const cv::Point& strike : strikes)
            EXPECT_LE(cv::norm(strike - expected), 1.5) << strike << " for " << expected;
        StartOver();
    }
}

} // namespace
