#include "assistant/states/DonateRules.h"

#include "engine/log/MemoryLogListener.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

namespace {

using namespace Ravelin;

// A rule that provides the troop, with the request kinds it answers set by the caller.
SDonateInfo Gives(std::int32_t troop, void (*kinds)(SDonateInfo&) = nullptr)
{
    SDonateInfo rule;
    rule.troop = troop;
    rule.provide = true;
    if (kinds)
        kinds(rule);
    return rule;
}

std::uint16_t Troops(std::initializer_list<std::int32_t> troops)
{
    std::uint16_t bits = 0;
    for (const std::int32_t troop : troops)
        bits |= SDonateTroop::Bit(static_cast<std::size_t>(troop));
    return bits;
}

SDonateRequest AskingFor(std::initializer_list<std::int32_t> troops, void (*kinds)(SDonateRequest&) = nullptr)
{
    SDonateRequest request;
    request.troops = Troops(troops);
    request.notRecognised = request.troops == 0;
    if (kinds) {
        kinds(request);
        request.notRecognised = false;
    }
    return request;
}

// The troop of the rule chosen for the request, by the rules in order and the troops at hand.
TEST(DonateRules, TheFirstRuleThatFitsTheRequestAndTheTroopsAtHandIsChosen)
{
    struct Case {
        const char* name;
        DonateInfoList rules;
        SDonateRequest request;
        std::uint16_t available;
        std::optional<std::int32_t> chosen;
    };
    const auto notRequire = [](SDonateInfo& r) { r.notRequire = true; };
    const auto notRecog = [](SDonateInfo& r) { r.notRecog = true; };
    const auto anything = [](SDonateInfo& r) { r.anything = true; };
    const auto skipStar = [](SDonateInfo& r) { r.skipStar = true; };
    const auto air = [](SDonateInfo& r) { r.airForce = true; };
    const auto clan = [](SDonateInfo& r) { r.clan = true; };
    const auto notProvided = [](SDonateInfo& r) { r.provide = false; };
    const Case cases[] = {
        {"the troop asked for", {Gives(eBarbarian), Gives(eArcher)}, AskingFor({eArcher}), Troops({eBarbarian, eArcher}),
         eArcher},
        {"the troop asked for is not at hand: a later stand-in", {Gives(eArcher), Gives(eGiant, notRequire)},
         AskingFor({eArcher}), Troops({eGiant}), eGiant},
        {"a stand-in only when nothing asked for is at hand", {Gives(eGiant, notRequire), Gives(eArcher)},
         AskingFor({eArcher}), Troops({eGiant, eArcher}), eArcher},
        {"a rule that does not provide never gives", {Gives(eArcher, notProvided), Gives(eGiant, notRequire)},
         AskingFor({eArcher}), Troops({eArcher, eGiant}), std::nullopt},
        {"troop numbers outside the table take no part", {Gives(16, notRecog), Gives(-1, notRecog), Gives(eGoblin, notRecog)},
         AskingFor({}), 0xffff, eGoblin},
        {"an unrecognised request: only rules for it", {Gives(eArcher, notRequire), Gives(eBarbarian, notRecog)},
         AskingFor({}), Troops({eArcher, eBarbarian}), eBarbarian},
        {"an unrecognised request without such a rule", {Gives(eArcher, notRequire), Gives(eBarbarian, anything)},
         AskingFor({}), Troops({eArcher, eBarbarian}), std::nullopt},
        {"anything: the rule for anything", {Gives(eArcher), Gives(eGiant, anything)},
         AskingFor({}, [](SDonateRequest& r) { r.anything = true; }), Troops({eArcher, eGiant}), eGiant},
        {"anything: a stand-in serves too, nothing asked for being at hand", {Gives(eArcher), Gives(eWizard, notRequire)},
         AskingFor({}, [](SDonateRequest& r) { r.anything = true; }), Troops({eArcher, eWizard}), eWizard},
        {"stars: the rule that skips them is passed over", {Gives(eArcher, skipStar), Gives(eGiant)},
         AskingFor({eArcher, eGiant}, [](SDonateRequest& r) { r.skipStar = true; }), Troops({eArcher, eGiant}), eGiant},
        {"stars: a rule that does not skip them gives", {Gives(eArcher)},
         AskingFor({eArcher}, [](SDonateRequest& r) { r.skipStar = true; }), Troops({eArcher}), eArcher},
        {"air troops by the rule's kind", {Gives(eArcher, clan), Gives(eMinion, air)},
         AskingFor({}, [](SDonateRequest& r) { r.airForce = true; }), Troops({eArcher, eMinion}), eMinion},
        {"the kind's rule without the troop at hand", {Gives(eMinion, air)},
         AskingFor({}, [](SDonateRequest& r) { r.airForce = true; }), Troops({eArcher}), std::nullopt},
        {"clan war by the rule's kind", {Gives(eArcher, air), Gives(eWitch, clan)},
         AskingFor({eGiant}, [](SDonateRequest& r) { r.clan = true; }), Troops({eArcher, eWitch, eGiant}), eWitch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SProvidedTroops provided = ProvidedTroops(c.rules);
        const SDonateInfo* rule = ChooseDonateRule(c.rules, c.request, c.available, provided.set);
        ASSERT_EQ(rule != nullptr, c.chosen.has_value());
        if (rule) {
            EXPECT_EQ(rule->troop, *c.chosen);
        }
    }
}

TEST(DonateRules, TheLaterRuleForATroopDecidesWhetherItsIconIsLookedFor)
{
    Tamsel::ScopedLogCapture log;
    DonateInfoList rules = {Gives(eArcher), Gives(eGiant), Gives(eArcher), Gives(eBalloon)};
    rules[2].provide = false;
    rules[3].troop = 16;
    const SProvidedTroops provided = ProvidedTroops(rules);
    EXPECT_EQ(provided.set, Troops({eArcher, eGiant}));
    EXPECT_FALSE(provided.lastRuleProvides[eArcher]);
    EXPECT_TRUE(provided.lastRuleProvides[eGiant]);
    EXPECT_FALSE(provided.lastRuleProvides[eBalloon]);
    EXPECT_TRUE(log.Contains("Provide: 1", "Default"));
    EXPECT_TRUE(log.Contains("Provide: 2", "Default"));
}

TEST(DonateRules, AStandInForATroopThePlayerNeverGivesIsLogged)
{
    Tamsel::ScopedLogCapture log;
    const DonateInfoList rules = {Gives(eArcher), Gives(eGiant, [](SDonateInfo& r) { r.notRequire = true; })};
    const SDonateInfo* rule =
        ChooseDonateRule(rules, AskingFor({eDragon}), Troops({eArcher, eGiant}), ProvidedTroops(rules).set);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->troop, eGiant);
    EXPECT_TRUE(log.Contains("Donate even have NOT required troop", "Logic"));
    EXPECT_TRUE(log.Contains("Giant", "Logic"));
}

} // namespace
