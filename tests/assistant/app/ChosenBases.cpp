#include "tests/assistant/app/ChosenBases.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::int64_t kBasesPerDiscountStep = 20;
constexpr std::int64_t kLeastPercentLeft = 10;

bool InRange(std::int32_t trophies, std::int32_t low, std::int32_t high)
{
    return low <= trophies && trophies <= high;
}

// The share of the loot thresholds in force at the n-th base of a search, in percent: the player's
// discount lowers them by its step for every 20 bases searched, down to a tenth.
std::int64_t PercentInForce(const Ravelin::SSetting_match& m, std::int32_t searchCount)
{
    if (!m.discountConditions || m.resDiscount <= 0 || m.resDiscount >= 100)
        return 100;
    return std::max<std::int64_t>(100 - searchCount / kBasesPerDiscountStep * m.resDiscount, kLeastPercentLeft);
}

// An amount that meets a threshold lowered to `percent` of it; the search reckons in single-precision
// floating point, which may round an amount one short up to it.
bool Meets(std::int64_t amount, std::int32_t threshold, std::int64_t percent)
{
    return (amount + 1) * 100 >= threshold * percent;
}

// A base with an active owner: with "all" every threshold the player set is met, with "one" at least one.
bool ActiveRuleAccepts(const Ravelin::SSetting_match& m, const SBaseLoot& loot, std::int64_t percent)
{
    const std::array<std::pair<std::int32_t, bool>, 5> thresholds{{
        {m.goldMatch, Meets(loot.gold, m.goldMatch, percent)},
        {m.elixirMatch, Meets(loot.elixir, m.elixirMatch, percent)},
        {m.darkElixirMatch, Meets(loot.darkElixir, m.darkElixirMatch, percent)},
        {m.goldAndElixirMatch, Meets(loot.gold + loot.elixir, m.goldAndElixirMatch, percent)},
        {m.bothGoldAndElixirMatch, Meets(loot.gold, m.bothGoldAndElixirMatch, percent) &&
                                       Meets(loot.elixir, m.bothGoldAndElixirMatch, percent)},
    }};
    const bool all = m.resConditionType == 0;
    std::size_t set = 0;
    std::size_t met = 0;
    for (const auto& [threshold, meets] : thresholds) {
        set += threshold != 0;
        met += threshold != 0 && meets;
    }
    return all ? met == set : met > 0;
}

bool DeadRuleAccepts(const Ravelin::SSetting_match& m, const SBaseLoot& loot, std::int64_t percent)
{
    return Meets(loot.gold + loot.elixir, m.goldAndElixirMatchInActive, percent) &&
           Meets(loot.darkElixir, m.darkElixirMatchInActive, percent);
}

std::string ResourcesRejects(const SAttackChoice& choice, const Ravelin::SSetting_match& m)
{
    if (!m.matchResource)
        return "the search for resources is off";
    if (!InRange(choice.playerTrophies, m.resTrophiesLow, m.resTrophiesHigh))
        return "the player's trophies are outside the search for resources";
    if (!choice.base)
        return "no base was judged";
    const SBaseJudged& base = *choice.base;
    const std::int64_t percent = PercentInForce(m, base.searchCount);
    if (base.activity == "Active") {
        if (m.skipActiveOpponent)
            return "active owners are skipped";
        if (!ActiveRuleAccepts(m, base.loot, percent))
            return "the loot is below the thresholds for an active owner";
        return {};
    }
    if (base.activity == "Newly InActive" && !m.attackNewlyInActive)
        return "owners newly inactive are not attacked";
    if (base.activity != "InActive" && base.activity != "Newly InActive")
        return "the owner's activity was never judged";
    if (!DeadRuleAccepts(m, base.loot, percent))
        return "the loot is below the thresholds for an inactive owner";
    return {};
}

std::string OfferedTrophiesReject(const SAttackChoice& choice, std::int32_t least)
{
    if (least != 0 && (!choice.trophiesOffered || *choice.trophiesOffered < least))
        return "the base offers too few trophies";
    return {};
}

std::string TownHallLevelRejects(const SAttackChoice& choice, const Ravelin::SSetting_match& m)
{
    // The setting's choices are the highest level accepted: 9, 8, 7, 6.
    constexpr std::int32_t kHighestLevel = 9;
    constexpr std::int32_t kChoices = 4;
    if (!m.matchTownHallLevel)
        return "the search for a town hall level is off";
    if (!InRange(choice.playerTrophies, m.thlTrophiesLow, m.thlTrophiesHigh))
        return "the player's trophies are outside the search for a town hall level";
    if (m.townHallLevel < 0 || m.townHallLevel >= kChoices || !choice.townHallLevel ||
        *choice.townHallLevel > kHighestLevel - m.townHallLevel)
        return "the town hall's level is above the highest accepted";
    return OfferedTrophiesReject(choice, m.trophiesTHLevel);
}

std::string TownHallOutsideRejects(const SAttackChoice& choice, const Ravelin::SSetting_match& m)
{
    if (!m.matchTownHallOutside)
        return "the search for a town hall outside is off";
    if (!InRange(choice.playerTrophies, m.ethTrophiesLow, m.ethTrophiesHigh))
        return "the player's trophies are outside the search for a town hall outside";
    return OfferedTrophiesReject(choice, m.trophiesETH);
}

std::string KeepTrophiesLowRejects(const SAttackChoice& choice, const Ravelin::SSetting_match& m)
{
    if (!m.keepCupsBelow)
        return "keeping the trophies low is off";
    if (choice.playerTrophies <= m.cupsBelow)
        return "the player's trophies are already below the mark";
    return {};
}

} // namespace

std::string ChoiceRejected(const SAttackChoice& choice, const Ravelin::SSetting_match& match)
{
    if (choice.rules.empty())
        return "no rule chose the base";
    for (const ESearchRule rule : choice.rules) {
        std::string rejected;
        switch (rule) {
        case ESearchRule::eResources: rejected = ResourcesRejects(choice, match); break;
        case ESearchRule::eTownHallLevel: rejected = TownHallLevelRejects(choice, match); break;
        case ESearchRule::eTownHallOutside: rejected = TownHallOutsideRejects(choice, match); break;
        case ESearchRule::eKeepTrophiesLow: rejected = KeepTrophiesLowRejects(choice, match); break;
        }
        if (!rejected.empty())
            return rejected;
    }
    return {};
}
