#include "assistant/settings/ApplicationServices.h"
#include "assistant/settings/CombatMapInfo.h"
#include "tests/assistant/settings/CombatMapTestSupport.h"

#include "engine/core/RandomSource.h"
#include "engine/log/MemoryLogListener.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace Ravelin;
using Policy = CombatMapInfo::STroopDropPolicy;
using TimePolicy = CombatMapInfo::STroopDropPolicyTime;
using HealthPolicy = CombatMapInfo::STroopDropPolicyHealth;
using Start = CombatMapInfo::SpreadStart;
using Step = CombatMapInfo::SpreadStep;
using Share = CombatMapInfo::SpreadShare;

static_assert(!std::is_copy_constructible_v<CombatMapInfo> && !std::is_copy_assignable_v<CombatMapInfo>,
              "the map owns its policies: a copy would release them twice");

SPolicyParams Row(std::int32_t troop, std::int32_t subGroupCount = 1, std::int32_t maxPerDirection = 20,
                  bool averagePerDir = false)
{
    SPolicyParams row;
    row.troop = troop;
    row.subGroupCount = subGroupCount;
    row.maxPerDirection = maxPerDirection;
    row.averagePerDir = averagePerDir;
    return row;
}

// The policies by name with their kind and start, for comparing whole maps at once.
std::map<std::string, std::pair<std::string, int>> Summary(const CombatMapInfo& map)
{
    std::map<std::string, std::pair<std::string, int>> summary;
    for (const auto& [name, policy] : map.policies) {
        const char* kind = dynamic_cast<const HealthPolicy*>(policy.get())
                               ? "health"
                               : dynamic_cast<const TimePolicy*>(policy.get()) ? "time" : "batch";
        const auto* health = dynamic_cast<const HealthPolicy*>(policy.get());
        summary[std::string(name)] = {kind, health ? health->healthPercent : policy->startBatch};
    }
    return summary;
}

TEST(CombatMapPolicies, CanDropTroopAgainstTheLimitOrTheDirectionMaximum)
{
    struct Case {
        int limit;
        int dropped;
        int maxPerDirection;
        bool expected;
    };
    const Case table[] = {
        {-1, 19, 20, true}, {-1, 20, 20, false}, {5, 4, 0, true}, {5, 4, 100, true}, {5, 5, 100, false}, {0, 0, 20, false},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << c.limit << " " << c.dropped << " " << c.maxPerDirection);
        Policy policy;
        policy.dropped = c.dropped;
        policy.maxPerDirection = c.maxPerDirection;
        EXPECT_EQ(policy.CanDropTroop(c.limit), c.expected);
        TimePolicy timed(11, 0);
        timed.dropped = c.dropped;
        timed.maxPerDirection = c.maxPerDirection;
        EXPECT_EQ(timed.CanDropTroop(c.limit), c.expected);
    }
    HealthPolicy ability("combat_icon_bk_large", 50);
    EXPECT_FALSE(ability.CanDropTroop(-1));
    EXPECT_FALSE(ability.CanDropTroop(100));
}

TEST(CombatMapPolicies, CanDropTroopWritesItsNumbersAtDebug)
{
    Tamsel::ScopedLogCapture log;
    Policy policy;
    policy.dropped = 3;
    policy.CanDropTroop(7);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "3 20 7");
    EXPECT_EQ(lines[0].function, "CombatMapInfo::STroopDropPolicy::CanDropTroop");
}

TEST(CombatMapPolicies, NextDropCountRaisesLargeDropsOneTimeInThree)
{
    for (const int perDrop : {1, 4, 5, 10}) {
        SCOPED_TRACE(perDrop);
        Tamsel::RandomSource random(1234);
        Tamsel::RandomSource replay(1234);
        Policy policy;
        policy.subGroupCount = perDrop;
        std::set<int> seen;
        for (int drop = 1; drop <= 60; ++drop) {
            const bool raised = perDrop >= 5 && replay.Next() % 3 == 0;
            const int count = policy.NextDropCount(random);
            EXPECT_EQ(count, raised ? perDrop + perDrop / 5 : perDrop);
            EXPECT_EQ(policy.dropped, drop * perDrop) << "the unraised number is counted";
            seen.insert(count);
        }
        EXPECT_EQ(seen.size(), perDrop >= 5 ? 2u : 1u);
    }
}

TEST(CombatMapPolicies, EnabledByBatchOrByTime)
{
    FakeCombatSenses senses;
    Policy byBatch(0, 3, 1, 20, true, 300, false, 1);
    EXPECT_FALSE(byBatch.Enabled(senses, 2, 100000));
    EXPECT_TRUE(byBatch.Enabled(senses, 3, 0));

    Tamsel::ScopedLogCapture log;
    TimePolicy byTime(11, 15000);
    EXPECT_EQ(byTime.maxPerDirection, 1);
    EXPECT_EQ(byTime.delayTimeAfter, 100);
    EXPECT_FALSE(byTime.Enabled(senses, 99, 14999));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_TRUE(byTime.Enabled(senses, 0, 15000));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Lines()[0].logName, "Logic");
    EXPECT_EQ(log.Lines()[0].message, "CurTime: 15000, StartTime: 15000");
    EXPECT_EQ(log.Lines()[0].function, "CombatMapInfo::STroopDropPolicyTime::Enabled");
}

// A black frame with the king's ability icon at (300, 480) and `green` pixels of the health bar lit
// on row 527 under it, the rest of the row in a colour close to the bar's.
struct HealthBarFrame {
    static constexpr int kIconLeft = 300;

    HealthBarFrame()
    {
        cv::Mat icon(30, 40, CV_8UC3);
        cv::RNG noise(7);
        noise.fill(icon, cv::RNG::UNIFORM, 0, 256);
        senses.templates["combat_icon_bk_large"] = GameScene(icon);
        iconImage = icon;
    }

    void Show(int green, const cv::Vec3b& almostGreen = {0, 255, 90})
    {
        cv::Mat frame(666, 800, CV_8UC3, cv::Scalar(0, 0, 0));
        iconImage.copyTo(frame(cv::Rect(kIconLeft, 480, 40, 30)));
        for (int x = kIconLeft; x < kIconLeft + 40; ++x)
            frame.at<cv::Vec3b>(527, x) = x < kIconLeft + green ? cv::Vec3b(0, 255, 0) : almostGreen; // BGR
        senses.screen = GameScene(frame);
    }

    FakeCombatSenses senses;
    cv::Mat iconImage;
};

TEST(CombatMapPolicies, AbilityWaitsForTheHealthBarToFall)
{
    CombatMapInfo map;
    SCOCSettings settings;
    settings.combat.bkSkillCondition = 7; // at most half the bar left
    map.InitHeroDropPolicy(settings, true, false, false);
    Policy& ability = *map.policies.at("bk_large");

    HealthBarFrame frame;
    EXPECT_FALSE(ability.Enabled(frame.senses, 0, 0)) << "no screenshot yet";
    frame.senses.templates.clear();
    frame.Show(0);
    EXPECT_FALSE(ability.Enabled(frame.senses, 0, 0)) << "icon not found";
    EXPECT_EQ(frame.senses.matchCalls, 2) << "searched again while not found";

    frame = HealthBarFrame();
    struct Case {
        int green;
        cv::Vec3b rest; // BGR
        bool expected;
    };
    const Case table[] = {
        {40, {0, 255, 0}, false},  {21, {0, 0, 0}, false},   {20, {0, 0, 0}, true}, {0, {0, 0, 0}, true},
        {20, {0, 255, 79}, false}, // red 79 still counts as green
        {20, {0, 255, 80}, true},  {20, {0, 190, 0}, true},  {20, {6, 255, 0}, true}, {20, {5, 191, 0}, false},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << c.green << " green, rest " << c.rest);
        frame.Show(c.green, c.rest);
        EXPECT_EQ(ability.Enabled(frame.senses, 0, 0), c.expected);
    }
    EXPECT_EQ(frame.senses.matchCalls, 1) << "the icon is found once and its place kept";
    EXPECT_EQ(dynamic_cast<HealthPolicy&>(ability).iconRect, SRect(300, 480, 340, 510));
}

TEST(CombatMapPolicies, TuningRowsBecomePoliciesByTroopName)
{
    ApplicationServices application;
    Tamsel::ScopedLogCapture log;
    CombatMapInfo map;
    map.InitHeroDropPolicyETH([] {
        SCOCSettings settings;
        settings.match.ethBatch3.dropBK = true;
        return settings;
    }());
    map.InitTroopDropPolicy({});
    EXPECT_EQ(map.policies.size(), 2u) << "an empty table keeps what is there, the heroes too";

    SPolicyParams giant = Row(eGiant, 3, 7, true);
    giant.startBatch = 2;
    giant.scatter = true;
    giant.delayTimeAfter = 500;
    giant.minDropPerPoint = 2;
    const MapTroopParams tune = {
        {0, Row(eArcher)}, {1, giant}, {2, Row(16)}, {3, Row(-1)}, {4, Row(eLavaHound, 2)}, {5, Row(eArcher, 9)},
    };
    map.InitTroopDropPolicy(tune);

    ASSERT_EQ(map.policies.size(), 3u) << "heroes are gone, unknown troops are skipped";
    const Policy& archer = *map.policies.at("archer");
    EXPECT_EQ(archer.subGroupCount, 9) << "a later row replaces the earlier one";
    EXPECT_EQ(archer.priority, 3);
    const Policy& giantPolicy = *map.policies.at("giant");
    EXPECT_EQ(giantPolicy.priority, 1);
    EXPECT_EQ(giantPolicy.startBatch, 2);
    EXPECT_EQ(giantPolicy.subGroupCount, 3);
    EXPECT_EQ(giantPolicy.maxPerDirection, 7);
    EXPECT_TRUE(giantPolicy.scatter);
    EXPECT_EQ(giantPolicy.delayTimeAfter, 500);
    EXPECT_TRUE(giantPolicy.averagePerDir);
    EXPECT_EQ(giantPolicy.minDropPerPoint, 2);
    EXPECT_EQ(giantPolicy.dropped, 0);
    EXPECT_EQ(map.policies.at("lavahound")->priority, 2);

    EXPECT_TRUE(log.Contains("Tuning row 2 names no known troop (16), skipped"));
    EXPECT_TRUE(log.Contains("Tuning row 3 names no known troop (-1), skipped"));
    EXPECT_TRUE(log.Contains(
        "giant: prio: 1, start: 2, sub: 3, max: 7, scatter: 1, delay: 500, average: 1, minPerPoint: 2"));
}

TEST(CombatMapPolicies, MaximumPerDirectionFromTheTroopsAtHand)
{
    ApplicationServices application;
    struct Case {
        int count;
        int directions;
        int subGroupCount;
        bool averagePerDir;
        int expectedMax;
        int expectedSub;
    };
    const Case table[] = {
        {7, 3, 1, true, 2, 1},   {8, 3, 1, true, 3, 1},    {8, 4, 1, true, 2, 1},  {8, 4, 5, true, 2, 2},
        {40, 2, 5, true, 20, 5}, {8, 1, 5, true, 20, 5},   {1, 3, 5, true, 20, 5}, {0, 3, 5, true, 20, 5},
        {9, 3, 5, false, 20, 5},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << c.count << " troops, " << c.directions << " directions");
        CombatMapInfo map;
        map.InitTroopDropPolicyWithTroopCount({{0, Row(eWizard, c.subGroupCount, 20, c.averagePerDir)}},
                                              {{"wizard", c.count}, {"archer", 50}}, c.directions);
        EXPECT_EQ(map.policies.at("wizard")->maxPerDirection, c.expectedMax);
        EXPECT_EQ(map.policies.at("wizard")->subGroupCount, c.expectedSub);
    }
    CombatMapInfo map;
    map.InitTroopDropPolicyWithTroopCount({{0, Row(eWizard, 1, 20, true)}}, {{"archer", 50}}, 3);
    EXPECT_EQ(map.policies.at("wizard")->maxPerDirection, 20) << "a troop not at hand keeps the table's values";
}

TEST(CombatMapPolicies, HeroDropTimesAreClampedAndWrittenBack)
{
    struct Case {
        int dropTime;
        int skill;
        int storedDropTime;
        int storedSkill;
        int heroStart;
        std::pair<std::string, int> ability; // kind and start, or percent for the health kind
    };
    const Case table[] = {
        {9, 1, 4, 1, 45000, {"time", 60000}}, {1, -2, 1, 0, 15000, {"time", 20000}},
        {0, 5, 0, 5, 5000, {"time", 65000}},  {-3, 6, 0, 6, 5000, {"health", 70}},
        {2, 8, 2, 7, 20000, {"health", 50}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << c.dropTime << " " << c.skill);
        SCOCSettings settings;
        settings.combat.bkDropTime = settings.combat.aqDropTime = c.dropTime;
        settings.combat.bkSkillCondition = settings.combat.aqSkillCondition = c.skill;
        settings.combat.castleDropTime = c.dropTime;
        CombatMapInfo map;
        map.InitHeroDropPolicy(settings, true, true, true);
        EXPECT_EQ(settings.combat.bkDropTime, c.storedDropTime);
        EXPECT_EQ(settings.combat.aqDropTime, c.storedDropTime);
        EXPECT_EQ(settings.combat.castleDropTime, c.storedDropTime);
        EXPECT_EQ(settings.combat.bkSkillCondition, c.storedSkill);
        EXPECT_EQ(settings.combat.aqSkillCondition, c.storedSkill);
        const std::map<std::string, std::pair<std::string, int>> expected = {
            {"bk", {"time", c.heroStart}},     {"aq", {"time", c.heroStart}}, {"castle", {"time", c.heroStart}},
            {"bk_large", c.ability},           {"aq_large", c.ability},
        };
        EXPECT_EQ(Summary(map), expected);
        EXPECT_EQ(map.policies.at("bk")->priority, 11);
    }

    // Heroes that stay home: their entries go, and their settings are left alone.
    ApplicationServices application;
    CombatMapInfo map;
    map.InitTroopDropPolicy({{0, Row(eBarbarian)}});
    SCOCSettings settings;
    settings.combat.bkDropTime = settings.combat.aqSkillCondition = 9;
    map.InitHeroDropPolicy(settings, true, true, true);
    map.InitHeroDropPolicy(settings, false, false, true);
    EXPECT_EQ(Summary(map), (std::map<std::string, std::pair<std::string, int>>{{"barbarian", {"batch", 0}},
                                                                               {"castle", {"time", 5000}}}));
    settings.combat.bkDropTime = 9;
    map.InitHeroDropPolicy(settings, false, true, false);
    EXPECT_EQ(settings.combat.bkDropTime, 9);
}

TEST(CombatMapPolicies, TownHallOutsideSendsHeroesAtOnce)
{
    SCOCSettings settings;
    settings.match.ethBatch3.dropBK = true;
    settings.match.ethBatch3.dropCastle = true;
    settings.match.ethBatch1.dropAQ = true; // another batch: not read
    CombatMapInfo map;
    map.InitHeroDropPolicy(settings, true, true, true);
    map.InitHeroDropPolicyETH(settings);
    EXPECT_EQ(Summary(map), (std::map<std::string, std::pair<std::string, int>>{
                                {"bk", {"time", 0}}, {"bk_large", {"time", 1000}}, {"castle", {"time", 0}}}));
}

// A group of n points whose x is the point's index.
CombatMapInfo::SDeployPointGroup GroupOf(int n)
{
    CombatMapInfo::SDeployPointGroup group;
    for (int i = 0; i < n; ++i) {
        SDropPoint point;
        point.x = static_cast<std::int8_t>(i);
        group.points.push_back(point);
    }
    return group;
}

std::vector<int> Indices(const DropPointList& points)
{
    std::vector<int> indices;
    for (const SDropPoint& point : points)
        indices.push_back(point.x);
    return indices;
}

bool IsSubsequence(const std::vector<int>& part, const std::vector<int>& whole)
{
    auto next = whole.begin();
    for (const int value : part) {
        next = std::find(next, whole.end(), value);
        if (next == whole.end())
            return false;
        ++next;
    }
    return true;
}

TEST(CombatMapPickers, PickPointLiesAtOrAfterTheFractionByUpToHalfTheSpread)
{
    struct Case {
        int n;
        float fraction;
        float spread;
        std::vector<int> reachable;
    };
    const Case table[] = {
        {22, 0.0f, 1.0f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {22, 0.0f, 5.0f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {22, 0.5f, 0.5f, {11, 12, 13, 14, 15, 16}},
        {22, 0.9f, 0.3f, {19, 20, 21, 0}}, // 19.8 + up to 3: past the last point it goes round
        {17, 0.5f, 0.0f, {8}},
        {17, 1.0f, -1.0f, {0}},
        {8, 3.25f, 0.0f, {2}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << c.n << " points, fraction " << c.fraction << ", spread " << c.spread);
        const CombatMapInfo::SDeployPointGroup group = GroupOf(c.n);
        Tamsel::RandomSource random(99);
        DropPointList out;
        for (int draw = 0; draw < 400; ++draw)
            ASSERT_TRUE(group.PickPoint(out, c.fraction, c.spread, random));
        const std::vector<int> indices = Indices(out);
        EXPECT_EQ(std::set<int>(indices.begin(), indices.end()), std::set<int>(c.reachable.begin(), c.reachable.end()));
    }
}

TEST(CombatMapPickers, PickSpreadPointsVisitsEveryStepWithEightInTen)
{
    const CombatMapInfo::SDeployPointGroup group = GroupOf(17);
    for (const float share : {1.0f, 2.0f}) {
        SCOPED_TRACE(share);
        Tamsel::RandomSource random(5);
        Tamsel::RandomSource replay(5);
        for (int round = 0; round < 20; ++round) {
            std::vector<int> expected;
            for (int k = 0; k < 5; ++k) {
                if (replay.Next() % 10 >= 2)
                    expected.push_back(k * 3);
            }
            DropPointList out;
            EXPECT_EQ(group.PickSpreadPoints(out, Start(0.0f), Step(3), Share(share), random), !expected.empty());
            EXPECT_EQ(Indices(out), expected);
        }
    }

    struct Case {
        float start;
        int step;
        float share;
        std::vector<int> possible; // in order; each may be left out
    };
    const Case table[] = {
        {0.5f, 1, 0.5f, {8, 9, 10, 11, 12, 13, 14, 15}},
        {0.9f, 2, 0.4f, {15, 0, 2}}, // goes round past the last point
        {0.0f, 20, 1.0f, {}},        // a step longer than the group picks nothing
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.step << " " << c.share);
        Tamsel::RandomSource random(8);
        for (int round = 0; round < 50; ++round) {
            DropPointList out;
            group.PickSpreadPoints(out, Start(c.start), Step(c.step), Share(c.share), random);
            const std::vector<int> picked = Indices(out);
            EXPECT_TRUE(IsSubsequence(picked, c.possible))
                << testing::PrintToString(picked);
        }
    }
}

// The start and the share are both fractions: only the named types may reach them, in their places.
template <class... Arguments>
concept SpreadPickAccepts = requires(const CombatMapInfo::SDeployPointGroup& group, DropPointList& out,
                                     Tamsel::RandomSource& random, Arguments... arguments) {
    group.PickSpreadPoints(out, arguments..., random);
};
static_assert(SpreadPickAccepts<Start, Step, Share>);
static_assert(!SpreadPickAccepts<Share, Step, Start>);
static_assert(!SpreadPickAccepts<float, std::int32_t, float>);

TEST(CombatMapPickers, RefusesWhatWouldIndexOutsideTheGroup)
{
    Tamsel::ScopedLogCapture log;
    Tamsel::RandomSource random(1);
    const CombatMapInfo::SDeployPointGroup empty;
    const CombatMapInfo::SDeployPointGroup group = GroupOf(22);
    DropPointList out;
    EXPECT_FALSE(empty.PickPoint(out, 0.0f, 1.0f, random));
    EXPECT_FALSE(empty.PickSpreadPoints(out, Start(0.0f), Step(1), Share(1.0f), random));
    EXPECT_EQ(log.Count(), 0u) << "an empty group is no error";

    EXPECT_FALSE(group.PickSpreadPoints(out, Start(0.0f), Step(0), Share(1.0f), random));
    EXPECT_FALSE(group.PickSpreadPoints(out, Start(0.0f), Step(-2), Share(1.0f), random));
    EXPECT_FALSE(group.PickSpreadPoints(out, Start(-0.5f), Step(1), Share(1.0f), random));
    EXPECT_FALSE(group.PickPoint(out, -0.01f, 1.0f, random));
    EXPECT_FALSE(group.PickPoint(out, std::numeric_limits<float>::quiet_NaN(), 1.0f, random));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(log.Count(), 5u);

    out.push_back(SDropPoint());
    EXPECT_TRUE(group.PickPoint(out, 0.0f, 1.0f, random));
    EXPECT_EQ(out.size(), 2u) << "the output is appended to";
}

} // namespace
