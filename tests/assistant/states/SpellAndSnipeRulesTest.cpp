// Where the battle moves, on pairs of looks at a plain battlefield with changes painted in, and
// what a planned snipe batch drops when the troop bar lacks some of its kinds.
#include "assistant/robot/GameGrid.h"
#include "assistant/states/SnipePlan.h"
#include "assistant/states/SpellMotion.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <optional>
#include <vector>

namespace {

const cv::Scalar kGrass(60, 160, 60);

struct SChange {
    cv::Point centre;
    int side;
};

// A look at the plain battlefield, and one with the changes painted in.
std::optional<cv::Point> CentreOf(const std::vector<SChange>& changes)
{
    const cv::Mat plain(600, 800, CV_8UC3, kGrass);
    cv::Mat changed = plain.clone();
    for (const SChange& change : changes) {
        const cv::Point half(change.side / 2, change.side / 2);
        cv::rectangle(changed, cv::Rect(change.centre - half, cv::Size(change.side, change.side)),
                      cv::Scalar(240, 240, 240), cv::FILLED);
    }
    const GameScenePtr before = BattlefieldLook(GameScene(plain));
    const GameScenePtr now = BattlefieldLook(GameScene(changed));
    return FightCentre(*before, *now);
}

TEST(SpellMotionTest, ThreeChangesCloseTogetherInTheVillageGiveTheirCentre)
{
    const cv::Point village = GameGridToScreen({24, 24});
    struct Case {
        const char* name;
        std::vector<SChange> changes;
        std::optional<cv::Point> centre;
    };
    const Case cases[] = {
        {"three within 60 px",
         {{village + cv::Point(-30, 0), 16}, {village + cv::Point(30, 0), 16}, {village + cv::Point(0, 30), 16}},
         village + cv::Point(0, 10)},
        {"two only", {{village + cv::Point(-30, 0), 16}, {village + cv::Point(30, 0), 16}}, std::nullopt},
        {"three too far apart",
         {{village + cv::Point(-90, 0), 16}, {village + cv::Point(90, 0), 16}, {village + cv::Point(0, 90), 16}},
         std::nullopt},
        {"too small to count",
         {{village + cv::Point(-30, 0), 6}, {village + cv::Point(30, 0), 6}, {village + cv::Point(0, 30), 6}},
         std::nullopt},
        // The large change in the middle of the view is left out: two remain.
        {"a big change in the middle",
         {{{400, 280}, 100}, {{400, 205}, 16}, {{475, 280}, 16}},
         std::nullopt},
        {"the village's top corner",
         {{GameGridToScreen({9, 9}), 16}, {GameGridToScreen({11, 9}), 16}, {GameGridToScreen({9, 11}), 16}},
         std::nullopt},
        {"outside the village",
         {{GameGridToScreen({40, 20}), 16}, {GameGridToScreen({40, 22}), 16}, {GameGridToScreen({41, 21}), 16}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<cv::Point> centre = CentreOf(c.changes);
        ASSERT_EQ(centre.has_value(), c.centre.has_value());
        if (centre) {
            EXPECT_NEAR(centre->x, c.centre->x, 1);
            EXPECT_NEAR(centre->y, c.centre->y, 1);
        }
    }
}

TEST(SpellMotionTest, ALargeChangeCountsAwayFromTheMiddleOfTheView)
{
    const cv::Point left = GameGridToScreen({20, 28});
    const std::optional<cv::Point> centre =
        CentreOf({{left, 80}, {left + cv::Point(0, -60), 16}, {left + cv::Point(55, 0), 16}});
    ASSERT_TRUE(centre.has_value()) << left;
}

// A bar of the five snipe kinds (a kind left out: no card).
CombatMapInfo::CountByName Bar(std::initializer_list<std::pair<const Tamsel::String, std::int32_t>> counts)
{
    return counts;
}

Ravelin::SETHBatch Batch(std::int32_t giant, std::int32_t barbarian, std::int32_t archer, std::int32_t minion,
                         std::int32_t wizard)
{
    Ravelin::SETHBatch batch;
    batch.giant = giant;
    batch.barbarian = barbarian;
    batch.archer = archer;
    batch.minion = minion;
    batch.wizard = wizard;
    return batch;
}

TEST(SnipePlanTest, AShortKindIsMadeUpForBySubstitutesInTheTablesOrder)
{
    struct Case {
        const char* name;
        Ravelin::SETHBatch batch;
        CombatMapInfo::CountByName bar;
        // giant, barbarian, archer, minion, wizard
        std::array<std::int32_t, 5> toDrop;
        std::vector<Tamsel::String> shortKinds;
    };
    const Case cases[] = {
        {"enough of everything", Batch(2, 10, 10, 0, 0), Bar({{"giant", 2}, {"barbarian", 10}, {"archer", 12}}),
         {2, 10, 10, 0, 0}, {}},
        {"two giants missing: five barbarians each, the archers untouched", Batch(2, 0, 10, 0, 0),
         Bar({{"barbarian", 20}, {"archer", 12}}), {2, 10, 10, 0, 0}, {"giant"}},
        {"four archers short: a minion for two, two barbarians for the rest", Batch(0, 0, 10, 0, 0),
         Bar({{"archer", 6}, {"minion", 1}, {"barbarian", 3}}), {0, 2, 10, 1, 0}, {"archer"}},
        {"barbarians short: a giant stands for five", Batch(0, 8, 0, 0, 0), Bar({{"barbarian", 2}, {"giant", 3}}),
         {2, 8, 0, 0, 0}, {"barbarian"}},
        {"a giant short, barbarians down to four: archers take over", Batch(1, 0, 0, 0, 0),
         Bar({{"barbarian", 4}, {"archer", 9}}), {1, 0, 5, 0, 0}, {"giant"}},
        {"a minion and a wizard short come out of the archers", Batch(0, 0, 0, 1, 1), Bar({{"archer", 6}}),
         {0, 0, 6, 1, 1}, {"minion", "wizard"}},
        {"nothing to stand in", Batch(0, 0, 5, 0, 0), Bar({}), {0, 0, 5, 0, 0}, {"archer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SSnipeBatchPlan plan = PlanSnipeBatch(c.batch, c.bar);
        const std::array<std::int32_t, 5> toDrop = {plan.toDrop.at("giant"), plan.toDrop.at("barbarian"),
                                                    plan.toDrop.at("archer"), plan.toDrop.at("minion"),
                                                    plan.toDrop.at("wizard")};
        EXPECT_EQ(toDrop, c.toDrop);
        EXPECT_EQ(std::vector<Tamsel::String>(plan.shortKinds.begin(), plan.shortKinds.end()), c.shortKinds);
    }
    // The barbarians covered both giants: the archers' spare is what the bar had beyond the batch.
    EXPECT_EQ(PlanSnipeBatch(Batch(2, 0, 10, 0, 0), Bar({{"barbarian", 20}, {"archer", 12}})).spare.at("archer"), 2);
}

} // namespace
