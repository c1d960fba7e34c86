#include "tests/assistant/app/ChosenBases.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A base judged as the n-th of its search, with this loot and its owner's activity.
SAttackChoice Chosen(std::vector<ESearchRule> rules, std::int32_t searchCount, SBaseLoot loot, const char* activity)
{
    SAttackChoice choice;
    choice.base = SBaseJudged{searchCount, loot, activity};
    choice.rules = std::move(rules);
    choice.playerTrophies = 1200;
    return choice;
}

SAttackChoice ForResources(std::int32_t searchCount, SBaseLoot loot, const char* activity)
{
    return Chosen({ESearchRule::eResources}, searchCount, loot, activity);
}

SAttackChoice WithTownHall(ESearchRule rule, std::optional<std::int32_t> level, std::optional<std::int32_t> offered)
{
    SAttackChoice choice = Chosen({rule}, 1, {1000, 1000, 0}, "");
    choice.townHallLevel = level;
    choice.trophiesOffered = offered;
    return choice;
}

SAttackChoice KeepingTrophiesLow(std::int32_t playerTrophies)
{
    SAttackChoice choice = Chosen({ESearchRule::eKeepTrophiesLow}, 1, {1000, 1000, 0}, "");
    choice.playerTrophies = playerTrophies;
    return choice;
}

} // namespace

// The settings as the player set them decide every base attacked: the defaults ask both gold and elixir
// of 130 000 of an active owner and 280 000 of both together of an inactive one, 5 % less for every 20
// bases searched.
TEST(ChosenBasesTest, EveryRuleTheRobotNamedMustAcceptTheBaseAsThePlayersSettingsMeanIt)
{
    struct Case {
        const char* name;
        std::function<void(Ravelin::SSetting_match&)> settings;
        SAttackChoice choice;
        bool accepted;
    };
    const auto defaults = [](Ravelin::SSetting_match&) {};
    const Case cases[] = {
        {"an active owner's base with both above the threshold", defaults,
         ForResources(3, {130000, 140000, 0}, "Active"), true},
        {"an active owner's base below the thresholds in force", defaults,
         ForResources(3, {129000, 140000, 0}, "Active"), false},
        {"a base below the full thresholds, within the discount of the 20th base", defaults,
         ForResources(20, {123500, 124000, 0}, "Active"), true},
        {"the same base as the 19th, before the discount", defaults, ForResources(19, {123500, 124000, 0}, "Active"),
         false},
        {"the discount held at a tenth of the thresholds", [](auto& m) { m.resDiscount = 50; },
         ForResources(100, {12000, 13000, 0}, "Active"), false},
        {"an inactive owner's base rich enough", defaults, ForResources(3, {150000, 130000, 0}, "InActive"), true},
        {"an inactive owner's base too poor", defaults, ForResources(3, {150000, 120000, 0}, "InActive"), false},
        {"a newly inactive owner, not to be attacked", defaults,
         ForResources(3, {150000, 140000, 0}, "Newly InActive"), false},
        {"a newly inactive owner, to be attacked", [](auto& m) { m.attackNewlyInActive = true; },
         ForResources(3, {150000, 140000, 0}, "Newly InActive"), true},
        {"a base whose owner was never judged", defaults, ForResources(3, {150000, 140000, 0}, ""), false},
        {"active owners skipped", [](auto& m) { m.skipActiveOpponent = true; },
         ForResources(3, {150000, 140000, 0}, "Active"), false},
        {"one of the thresholds set met, where one is enough",
         [](auto& m) {
             m.resConditionType = 1;
             m.goldMatch = 100000;
         },
         ForResources(3, {120000, 20000, 0}, "Active"), true},
        {"no threshold set met, where one is enough",
         [](auto& m) {
             m.resConditionType = 1;
             m.goldMatch = 100000;
             m.bothGoldAndElixirMatch = 0;
         },
         ForResources(3, {20000, 140000, 0}, "Active"), false},
        {"the player's trophies outside the search for resources", [](auto& m) { m.resTrophiesHigh = 1000; },
         ForResources(3, {150000, 140000, 0}, "Active"), false},
        {"the search for resources off", [](auto& m) { m.matchResource = false; },
         ForResources(3, {150000, 140000, 0}, "Active"), false},
        {"no rule named", defaults, Chosen({}, 3, {150000, 140000, 0}, "Active"), false},
        {"a town hall of the highest level accepted", [](auto& m) { m.matchTownHallLevel = true; },
         WithTownHall(ESearchRule::eTownHallLevel, 9, std::nullopt), true},
        {"a town hall above the highest level accepted",
         [](auto& m) {
             m.matchTownHallLevel = true;
             m.townHallLevel = 2;
         },
         WithTownHall(ESearchRule::eTownHallLevel, 8, std::nullopt), false},
        {"a town hall level with too few trophies offered",
         [](auto& m) {
             m.matchTownHallLevel = true;
             m.trophiesTHLevel = 20;
         },
         WithTownHall(ESearchRule::eTownHallLevel, 7, 12), false},
        {"a town hall outside, the search for it off", defaults,
         WithTownHall(ESearchRule::eTownHallOutside, 8, std::nullopt), false},
        {"a town hall outside with enough trophies offered",
         [](auto& m) {
             m.matchTownHallOutside = true;
             m.trophiesETH = 20;
         },
         WithTownHall(ESearchRule::eTownHallOutside, 8, 25), true},
        {"trophies above the mark to keep them below", [](auto& m) { m.keepCupsBelow = true; },
         KeepingTrophiesLow(2100), true},
        {"trophies below the mark already", [](auto& m) { m.keepCupsBelow = true; }, KeepingTrophiesLow(1900), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ravelin::SSetting_match match;
        c.settings(match);
        const std::string rejected = ChoiceRejected(c.choice, match);
        EXPECT_EQ(rejected.empty(), c.accepted) << rejected;
    }
}
