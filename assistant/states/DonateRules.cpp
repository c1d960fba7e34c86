#include "assistant/states/DonateRules.h"

#include "engine/log/Logging.h"

namespace {

using Ravelin::SDonateInfo;

const std::array<SDonateTroop, Ravelin::kTroopTypeCount> kTroops = {{
    {"Barbarian", {"cn_donate_barbarian", "cn_donate_barbarian_2", "eng_donate_barbarian", "cht_donate_barbarian"},
     "donate_provide_barbarian", {0, 50}, 8},
    {"Archer", {"cn_donate_archer", "cn_donate_archer_mm", "cn_donate_archer_mm_2", "eng_donate_archer"},
     "donate_provide_archer", {75, 50}, 8},
    {"Giant", {"cn_donate_giant", "cn_donate_giant_2", "eng_donate_giant"}, "donate_provide_giant", {150, 50}, 7},
    {"Goblin", {"cn_donate_goblin", "eng_donate_goblin"}, "donate_provide_goblin", {225, 50}, 8},
    {"Wall Breaker", {"cn_donate_wallbreaker", "eng_donate_wallbreaker", "cht_donate_wallbreaker"},
     "donate_provide_wallbreaker", {300, 50}, 8},
    {"Balloon", {"cn_donate_balloon", "eng_donate_balloon", "cht_donate_balloon"}, "donate_provide_balloon",
     {375, 50}, 7},
    {"Wizard", {"cn_donate_wizard", "eng_donate_wizard"}, "donate_provide_wizard", {450, 50}, 8},
    {"Healer", {"cn_donate_healer", "eng_donate_healer"}, "donate_provide_healer", {0, 140}, 1},
    {"Dragon", {"cn_donate_dragon", "eng_donate_dragon", "cht_donate_dragon"}, "donate_provide_dragon", {75, 140}, 1},
    {"PEKKA", {"cn_donate_pekka", "eng_donate_pekka"}, "donate_provide_pekka", {150, 140}, 1},
    {"Minion",
     {"cn_donate_minion", "cn_donate_minion_2", "eng_donate_minion", "cht_donate_minion", "cht_donate_minion_2"},
     "donate_provide_minion", {225, 140}, 8},
    {"Hog Rider", {"cn_donate_hog", "eng_donate_hog", "cht_donate_hog"}, "donate_provide_hog", {300, 140}, 7},
    {"Valkyrie", {"cn_donate_valkyrie", "eng_donate_valkyrie"}, "donate_provide_valkyrie", {375, 140}, 4},
    {"Golem", {"cn_donate_golem", "eng_donate_golem", "cht_donate_golem"}, "donate_provide_golem", {450, 140}, 1},
    {"Witch", {"cn_donate_witch", "eng_donate_witch"}, "donate_provide_witch", {0, 230}, 2},
    {"Lava Hound", {"cn_donate_hound", "eng_donate_hound"}, "donate_provide_hound", {75, 230}, 1},
}};

bool NamesATroop(const SDonateInfo& rule)
{
    return rule.troop >= 0 && rule.troop < Ravelin::kTroopTypeCount;
}

const char* NameOf(const SDonateInfo& rule)
{
    return kTroops[static_cast<std::size_t>(rule.troop)].name;
}

std::uint16_t BitOf(const SDonateInfo& rule)
{
    return SDonateTroop::Bit(static_cast<std::size_t>(rule.troop));
}

// A recognised request: the rule's troop is asked for, or the rule answers the kind of request, or
// it stands in when nothing the request names is at hand.
bool ServesRecognised(const SDonateInfo& rule, const SDonateRequest& request, std::uint16_t available)
{
    return (request.troops & BitOf(rule)) != 0 || (rule.notRequire && (request.troops & available) == 0) ||
           (request.anything && rule.anything) || (request.clan && rule.clan) ||
           (request.defense && rule.defense) || (request.longRange && rule.longRange) ||
           (request.airForce && rule.airForce) || (request.farming && rule.farming);
}

} // namespace

std::span<const SDonateTroop, Ravelin::kTroopTypeCount> DonateTroops()
{
    return kTroops;
}

SProvidedTroops ProvidedTroops(const Ravelin::DonateInfoList& rules)
{
    SProvidedTroops provided;
    for (const SDonateInfo& rule : rules) {
        if (!NamesATroop(rule))
            continue;
        provided.lastRuleProvides[static_cast<std::size_t>(rule.troop)] = rule.provide;
        if (rule.provide) {
            provided.set |= BitOf(rule);
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "Provide: " << rule.troop);
        }
    }
    return provided;
}

const SDonateInfo* ChooseDonateRule(const Ravelin::DonateInfoList& rules, const SDonateRequest& request,
                                    std::uint16_t available, std::uint16_t provided)
{
    for (const SDonateInfo& rule : rules) {
        if (!rule.provide || !NamesATroop(rule))
            continue;
        if ((available & BitOf(rule)) == 0) {
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "No " << NameOf(rule));
            continue;
        }
        if (request.notRecognised) {
            if (!rule.notRecog)
                continue;
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Donate Even NOT Recognized");
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, NameOf(rule));
            return &rule;
        }
        if ((request.skipStar && rule.skipStar) || !ServesRecognised(rule, request, available))
            continue;
        if (rule.notRequire && (request.troops & provided) == 0)
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Donate even have NOT required troop");
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, NameOf(rule));
        return &rule;
    }
    return nullptr;
}
