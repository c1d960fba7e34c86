#include "tests/assistant/states/VillageTestSupport.h"

#include "assistant/settings/ApplicationServices.h"

namespace Standin::Game {

std::ostream& operator<<(std::ostream& out, const QueueEntry& entry)
{
    return out << entry.count << " x slot " << entry.slot;
}

} // namespace Standin::Game

namespace {

using namespace std::chrono_literals;
using Standin::Game::Army;
using Standin::Game::QueueEntry;

// The panel's points, from the centre of its identifying mark where the game draws it.
const cv::Point kOrigin(140, 482);
const cv::Point kArrow = kOrigin + cv::Point(570, -215);
const cv::Point kClose = kOrigin + cv::Point(535, -405);

cv::Point Slot(int unit)
{
    return unit <= 5 ? kOrigin + cv::Point(65 + 100 * (unit - 1), -200) : kOrigin + cv::Point(65 + 100 * (unit - 6), -100);
}

// A tap as a test expects it: a long press of so many milliseconds, or (0) a click.
struct Tap {
    cv::Point at;
    std::int64_t pressMs = 0;
    bool operator==(const Tap&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Tap& tap)
{
    return out << "(" << tap.at.x << ", " << tap.at.y << (tap.pressMs ? " held " + std::to_string(tap.pressMs) : "") << ")";
}

std::vector<Tap> Repeated(cv::Point at, int clicks)
{
    return std::vector<Tap>(clicks, Tap{at, 0});
}

// The taps of a walk through the panel's pages: the arrow to the first page, each page's own, and
// the arrow between them.
std::vector<Tap> Walk(const std::vector<std::vector<Tap>>& pages)
{
    std::vector<Tap> taps = {{kArrow}};
    for (std::size_t page = 0; page < pages.size(); ++page) {
        if (page > 0)
            taps.push_back({kArrow});
        taps.insert(taps.end(), pages[page].begin(), pages[page].end());
    }
    return taps;
}

template <typename T>
std::vector<T> Joined(std::initializer_list<std::vector<T>> parts)
{
    std::vector<T> joined;
    for (const std::vector<T>& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

class TrainingTest : public VillageTest {
protected:
    TrainingTest()
    {
        Settings().trainningTroops = true;
        // The reinforcement request has a test of its own.
        Settings().autoRequireReinforce = false;
    }

    // The taps since the start, a long press rounded down to the tenth of a second it lasted.
    std::vector<Tap> TapsMade() const
    {
        std::vector<Tap> taps;
        for (const InProcessStandin::STap& tap : game->Taps())
            taps.push_back({tap.at, tap.heldMs >= 100 ? tap.heldMs / 100 * 100 : 0});
        return taps;
    }

    Ravelin::SMillitryTrainingInfo& Building(std::int32_t key) { return Settings().training.trainingInfoes[key]; }
    const Army& GameArmy() { return game->Model().army; }
    std::vector<QueueEntry> Queue(std::size_t building)
    {
        const auto& queue = GameArmy().buildings[building].queue;
        return {queue.begin(), queue.end()};
    }
    // The units the game took into the building's queue since `before`: those still waiting and
    // those trained meanwhile.
    int Ordered(const Army& before, std::size_t building, const std::string& unit)
    {
        const auto count = [&unit](const Army& army) {
            const auto in = [&unit](const std::map<std::string, int>& stock) {
                const auto found = stock.find(unit);
                return found == stock.end() ? 0 : found->second;
            };
            return in(army.troops) + in(army.spells);
        };
        int ordered = count(GameArmy()) - count(before);
        for (const QueueEntry& entry : Queue(building)) {
            if (Standin::Game::UnitOf(GameArmy().buildings[building].kind, entry.slot)->name == unit)
                ordered += entry.count;
        }
        return ordered;
    }
};

// A training pass walks every building from the first and queues its rest unit as the page's kind
// and the unit's slot say.
TEST_F(TrainingTest, ATrainingPassQueuesEachBuildingsRestUnitByItsSlot)
{
    Building(0).restUnit = 1;  // barbarians: held
    Building(1).restUnit = 6;  // balloons: five clicks
    Building(2).restUnit = 8;  // healers: three clicks
    Building(3).restUnit = 11; // no such unit
    Building(4).restUnit = 2;  // hog riders: held
    Building(5).restUnit = 5;  // witches: held
    Building(9).restUnit = 2;  // healing spells: five clicks
    Building(10).restUnit = 1; // poison spells: held
    Start(ScenarioFile().With(HalfArmy).With([](GameModel& m) {
        m.village.stores[Currency::eElixir] = 3000000;
        m.village.stores[Currency::eDarkElixir] = 100000;
    }));
    const std::int64_t elixir = game->Value("elixir");
    const std::int64_t darkElixir = game->Value("darkElixir");
    const Army before = GameArmy();

    EXPECT_FALSE(Village()._HandleTraining(*robot, true, false)) << "the camp is not full";
    Pass();

    EXPECT_EQ(TapsMade(), Joined<Tap>({{{CentreOf("train_ui_button")}},
                                  Walk({{{Slot(1), 1500}}, Repeated(Slot(6), 5), Repeated(Slot(8), 3), {},
                                        {{Slot(2), 1500}}, {{Slot(5), 1500}}, Repeated(Slot(2), 5), {{Slot(1), 1500}}}),
                                  {{kClose}}}));
    EXPECT_EQ(game->CurrentScreen(), "village") << "the panel was closed";
    EXPECT_TRUE(Logged("Training Troops..."));
    EXPECT_TRUE(Logged("Total available training buildings: 8"));
    EXPECT_FALSE(Logged("Rest Training should NOT be all None!"));

    // What the game queued: a press of 1.5 s queues 16 units, as far as the queue has room.
    const std::pair<const char*, int> ordered[] = {{"barbarian", 16}, {"balloon", 5},  {"healer", 3},  {"", 0},
                                                   {"hogrider", 15},  {"witch", 6},      {"healing", 5}, {"poison", 16}};
    for (std::size_t building = 0; building < std::size(ordered); ++building) {
        SCOPED_TRACE(building);
        const auto [unit, count] = ordered[building];
        if (count == 0)
            EXPECT_TRUE(Queue(building).empty());
        else
            EXPECT_EQ(Ordered(before, building, unit), count);
    }
    // 106 300 elixir and 4 070 dark elixir spent, counted as at most 100 000 and 3 000.
    EXPECT_EQ(elixir - game->Value("elixir"), 106300);
    EXPECT_EQ(darkElixir - game->Value("darkElixir"), 4070);
    EXPECT_EQ(robot->trainingElixirSpent, 100000);
    EXPECT_EQ(robot->trainingDarkElixirSpent, 3000);
}

// Whether a look at the camp finds the army ready, by the troop count the panel shows, the player's
// start-match setting and the game's language, whose count the robot reads.
TEST_F(TrainingTest, TheArmyIsReadyOnceTheCampIsFilledToTheStartMatchShare)
{
    const char* kCounts[] = {"training_troop_count", "training_troop_count_eng"};
    struct Case {
        const char* count; // none: the panel shows no count
        bool readyAtForce3;
        bool readyAtForce9;
    };
    const Case cases[] = {
        {"160 / 200", true, true},  {"150 / 200", false, true}, {"210 / 200", false, false},
        {"1600 / 200", false, false}, {"160/200", false, false}, {nullptr, false, false},
        {"abc", false, false},
    };
    for (const Case& c : cases) {
        ScenarioFile scenario = ScenarioFile().With(HalfArmy);
        for (const char* area : kCounts) {
            if (c.count)
                scenario.Number("training", area, c.count);
            else
                scenario.Without("training", area);
        }
        Start(scenario);
        for (const std::int32_t force : {0, 3, 9}) {
            for (const std::int32_t language : {0, 1}) {
                SCOPED_TRACE(std::string(c.count ? c.count : "no count") + ", force " + std::to_string(force) +
                             (language ? ", English" : ", Chinese"));
                app.gameLanguage = language;
                Settings().training.startMatchForce = force;
                CopySettings();
                log.Clear();
                game->ForgetInput();
                const bool ready = force == 3 ? c.readyAtForce3 : force == 9 && c.readyAtForce9;
                EXPECT_EQ(Village()._HandleTraining(*robot, true, true), ready);
                EXPECT_EQ(Logged("Reach start match force..."), ready);
                Pass();
                EXPECT_EQ(game->CurrentScreen(), "village");
                EXPECT_EQ(Clicks(), (std::vector<cv::Point>{CentreOf("train_ui_button"), kClose}));
            }
        }
        StartOver();
    }
}

// Every way out of a visit to the panel leaves the village on the screen.
TEST_F(TrainingTest, EveryWayOutOfAVisitLeavesThePanelClosed)
{
    const auto twoBarracksUpgrading = [](GameModel& m) {
        HalfArmy(m);
        m.army.buildings.resize(2);
        for (Standin::Game::TrainingBuilding& b : m.army.buildings)
            b.available = false;
    };
    const auto noBuildings = [](GameModel& m) {
        HalfArmy(m);
        m.army.buildings.clear();
    };
    const cv::Point button = CentreOf("train_ui_button");
    struct Case {
        const char* name;
        ScenarioFile scenario;
        bool training;
        bool returnWhenFull;
        bool ready;
        std::vector<cv::Point> clicks;
        const char* line;
    };
    const Case cases[] = {
        {"training off", ScenarioFile(), false, true, false, {}, "Do NOT train troops..."},
        {"no training button", ScenarioFile().Without("village", "train_ui_button"), true, true, false, {kBlankPoint},
         nullptr},
        {"the tap on the button lost", ScenarioFile().Unanswered("village", "train_ui_button"), true, true, false,
         {button, kBlankPoint, kBlankPoint}, "Open Training Panel failed!"},
        {"every building upgrading", ScenarioFile().With(twoBarracksUpgrading), true, true, false,
         {button, kBlankPoint}, "Total available training buildings: 0"},
        {"no building", ScenarioFile().With(noBuildings), true, true, false, {button, kArrow, kClose},
         "Rest Training should NOT be all None!"},
        {"camp full", ScenarioFile(), true, true, true, {button, kClose}, "Camp full!"},
        {"camp full, the first firing trains all the same", ScenarioFile(), true, false, true,
         Joined<cv::Point>({{button}, std::vector<cv::Point>(8, kArrow), {kClose}}), "Camp full!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().trainningTroops = c.training;
        Start(c.scenario);
        const std::int64_t elixir = game->Value("elixir");
        EXPECT_EQ(Village()._HandleTraining(*robot, c.returnWhenFull, false), c.ready);
        PassFor(1s);
        EXPECT_EQ(Clicks(), c.clicks);
        EXPECT_EQ(game->CurrentScreen(), "village");
        if (c.line) {
            EXPECT_TRUE(log.Contains(c.line)) << c.line;
        }
        EXPECT_EQ(game->Value("elixir"), elixir) << "nothing queued";
        EXPECT_EQ(robot->trainingElixirSpent, 0);
        StartOver();
    }
}

// Before a search, a barracks with special units has its queue cleared by its cancel buttons or,
// where the game shows none, by long presses on the queue's front place; the special units are queued
// when they are wanted, and the rest unit behind them. The spell factory's first special pair never
// counts.
TEST_F(TrainingTest, PreparingASearchClearsTheQueuesOfBuildingsWithSpecialUnits)
{
    Building(0) = {{}, 10, 3, 1, 2, 5}; // ten giants and two wall breakers, then barbarians
    Building(9) = {{}, 3, 1, 2, 0, 0};  // three lightning spells (never), then healing spells
    const cv::Point front(467, 166);
    struct Case {
        const char* name;
        bool cancelButtons;
        bool withSpecial;
        int presses; // long presses that cancel a place of the queue
        std::vector<std::pair<std::string, int>> ordered;
        std::vector<int> slotsLeft; // of the queue of archers and P.E.K.K.A.s there was
    };
    const Case cases[] = {
        {"cancel buttons, with the special units", true, true, 2,
         {{"giant", 10}, {"wallbreaker", 2}, {"barbarian", 21}, {"healing", 4}, {"lightning", 0}}, {}},
        {"cancel buttons, without the special units", true, false, 1,
         {{"giant", 0}, {"wallbreaker", 0}, {"barbarian", 25}, {"healing", 4}}, {10}},
        {"no cancel buttons, with the special units", false, true, 2,
         {{"giant", 10}, {"wallbreaker", 2}, {"barbarian", 21}, {"healing", 4}, {"lightning", 0}}, {}},
        {"no cancel buttons, without the special units", false, false, 1,
         {{"giant", 0}, {"wallbreaker", 0}, {"barbarian", 25}, {"healing", 4}}, {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(ScenarioFile().With(HalfArmy).With([&c](GameModel& m) {
            m.training.cancelButtons = c.cancelButtons;
            m.army.Queue(0, 2, 10, m.village.stores); // archers
            m.army.Queue(0, 10, 2, m.village.stores); // P.E.K.K.A.s
        }));
        const Army before = GameArmy();
        const std::int64_t elixir = game->Value("elixir");
        robot->armyFlags.specialUnitsQueued = !c.withSpecial;
        bool campFull = true;
        EXPECT_TRUE(Village()._PrepareMatching(*robot, campFull, c.withSpecial));
        Pass();
        EXPECT_FALSE(campFull);
        EXPECT_EQ(robot->armyFlags.specialUnitsQueued, c.withSpecial);
        EXPECT_EQ(game->CurrentScreen(), "village");
        EXPECT_TRUE(Logged("Reconfig training queue..."));
        EXPECT_TRUE(Logged("Clear current queue..."));
        EXPECT_EQ(log.Contains("Got reinforcement when reconfigure training: 2", "Default"), !c.cancelButtons);

        std::vector<Tap> presses;
        for (const Tap& tap : TapsMade()) {
            if (tap.pressMs == 3000)
                presses.push_back(tap);
        }
        const cv::Point pressed = c.cancelButtons ? CentreOf("train_cancel") : front;
        // Barbarians are queued by a press of the same length.
        presses.pop_back();
        EXPECT_EQ(presses, std::vector<Tap>(c.presses, Tap{pressed, 3000}));

        for (const auto& [unit, count] : c.ordered)
            EXPECT_EQ(Ordered(before, unit == "healing" || unit == "lightning" ? 6 : 0, unit), count) << unit;
        std::vector<int> slotsLeft;
        for (const QueueEntry& entry : Queue(0)) {
            if (entry.slot == 2 || entry.slot == 10)
                slotsLeft.push_back(entry.slot);
        }
        EXPECT_EQ(slotsLeft, c.slotsLeft);
        EXPECT_EQ(robot->trainingElixirSpent, std::clamp<std::int64_t>(elixir - game->Value("elixir"), -100000, 100000));
        StartOver();
    }
}

// Before a search each building's rest unit is queued again by the reconfiguration's own table,
// whose columns differ by the kind of building; the settings have four barracks and two dark
// barracks, so a fifth and a third are passed over.
TEST_F(TrainingTest, PreparingASearchQueuesTheRestUnitsByKindAndSlot)
{
    using enum Standin::Game::TrainingKind;
    Building(0).restUnit = 3;  // giants: held 2 s
    Building(1).restUnit = 8;  // healers: five clicks
    Building(2).restUnit = 4;  // goblins: held 3 s
    Building(3).restUnit = 0;  // nothing
    Building(4).restUnit = 4;  // golems: three clicks
    Building(5).restUnit = 5;  // witches: six clicks
    Building(9).restUnit = 1;  // lightning: four clicks
    Building(10).restUnit = 3; // haste: held 2 s
    const std::vector<Tap> spells[] = {Repeated(Slot(1), 4), {{Slot(3), 2000}}};
    struct Case {
        const char* name;
        std::vector<Standin::Game::TrainingKind> buildings;
        std::vector<std::vector<Tap>> pages;
    };
    const Case cases[] = {
        {"five barracks",
         {eBarracks, eBarracks, eBarracks, eBarracks, eBarracks, eDarkBarracks, eSpellFactory, eDarkSpellFactory},
         {{{Slot(3), 2000}}, Repeated(Slot(8), 5), {{Slot(4), 3000}}, {}, {}, Repeated(Slot(4), 3), spells[0], spells[1]}},
        {"three dark barracks",
         {eDarkBarracks, eDarkBarracks, eDarkBarracks, eBarracks, eSpellFactory, eDarkSpellFactory},
         {Repeated(Slot(4), 3), Repeated(Slot(5), 6), {}, {{Slot(3), 2000}}, spells[0], spells[1]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(ScenarioFile().With(HalfArmy).With([&c](GameModel& m) {
            m.army.buildings.clear();
            for (const Standin::Game::TrainingKind kind : c.buildings)
                m.army.buildings.emplace_back().kind = kind;
            m.village.stores[Currency::eElixir] = 3000000;
            m.village.stores[Currency::eDarkElixir] = 100000;
        }));
        bool campFull = true;

        EXPECT_TRUE(Village()._PrepareMatching(*robot, campFull, true));
        Pass();

        EXPECT_FALSE(campFull);
        EXPECT_TRUE(Logged("Total available training buildings: " + std::to_string(c.buildings.size())));
        EXPECT_FALSE(Logged("Clear current queue...")) << "no building has special units";
        EXPECT_EQ(TapsMade(), Joined<Tap>({{{CentreOf("train_ui_button")}}, Walk(c.pages), {{kClose}}}));
        EXPECT_EQ(game->CurrentScreen(), "village");
        StartOver();
    }
}

// The training step hands the village to the search once the camp is full: after the queues were
// set up for it when the player wants special units, at once otherwise.
TEST_F(TrainingTest, AFullCampSendsTheVillageToTheSearch)
{
    struct Case {
        const char* name;
        bool fullCamp;
        SArmyFlags flags;
        EGameState next;
        bool reconfigured;
    };
    const Case cases[] = {
        {"full, special units wanted", true, {true, false, false, true, true}, eGameMatching, true},
        {"full, no special units", true, {true, false, false, false, true}, eGameMatching, false},
        {"full, the queues restored after a raid", true, {true, false, true, false, true}, eGameMatching, true},
        {"half full", false, {true, false, false, true, true}, eGameMain, false},
        {"half full, the queues restored after a raid", false, {true, false, true, false, true}, eGameMain, true},
    };
    Settings().matchCombat = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioFile scenario;
        if (!c.fullCamp)
            scenario.With(HalfArmy);
        Start(scenario);
        robot->armyFlags = c.flags;
        Enter(eGameMain);
        Pass(2);
        EXPECT_EQ(robot->currentState, c.next);
        EXPECT_EQ(Logged("Reconfig training queue..."), c.reconfigured);
        EXPECT_EQ(game->CurrentScreen(), "village");
        StartOver();
    }
}

// A stop in the middle of a walk through the panel ends it: nothing more is tapped, nothing counted.
TEST_F(TrainingTest, AStopEndsTheWalkAtItsNextStep)
{
    Building(0).restUnit = 1;
    Start(ScenarioFile().With(HalfArmy));
    app.onUpdateNetwork = [this] {
        if (robot->thinking && Clicks().size() == 3)
            robot->StopThinking();
    };

    EXPECT_FALSE(Village()._HandleTraining(*robot, true, false));
    app.onUpdateNetwork = nullptr;

    EXPECT_EQ(Clicks(), (std::vector<cv::Point>{CentreOf("train_ui_button"), kArrow, Slot(1)}));
    EXPECT_EQ(robot->trainingElixirSpent, 0);
}

// Cancelled queues give their elixir back: the statistics take the refund as spending below zero,
// no more than 100 000 elixir and 1 000 dark elixir of it for one visit.
TEST_F(TrainingTest, ARefundCountsAgainstTheSpendingWithinItsLimits)
{
    // One special unit each, not wanted now, and no rest unit: the queues are emptied.
    for (const std::int32_t key : {0, 1, 4})
        Building(key) = {{}, 1, 1, 0, 0, 0};
    // The camp is full, so that nothing in the queues trains meanwhile.
    Start(ScenarioFile().With([](GameModel& m) {
        m.army.Queue(0, 10, 3, m.village.stores); // P.E.K.K.A.s
        m.army.Queue(1, 10, 3, m.village.stores);
        m.army.Queue(4, 4, 2, m.village.stores); // golems
        m.army.Queue(4, 5, 1, m.village.stores); // a witch
    }));
    const std::int64_t elixir = game->Value("elixir");
    const std::int64_t darkElixir = game->Value("darkElixir");
    bool campFull = false;

    EXPECT_TRUE(Village()._PrepareMatching(*robot, campFull, false));
    Pass();

    EXPECT_TRUE(campFull);
    EXPECT_EQ(game->Value("elixir") - elixir, 210000);
    EXPECT_EQ(game->Value("darkElixir") - darkElixir, 1300);
    EXPECT_EQ(robot->trainingElixirSpent, -100000);
    EXPECT_EQ(robot->trainingDarkElixirSpent, -1000);
}

} // namespace
