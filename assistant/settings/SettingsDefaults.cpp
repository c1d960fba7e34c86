#include "assistant/settings/SettingsDefaults.h"

#include <array>

namespace Ravelin {
namespace {

constexpr std::int32_t kTrainingRows = 11;

// restUnit of training rows 0 to 3; the later rows train nothing by default.
constexpr std::array<std::int32_t, 4> kStandardRestUnits = {3, 1, 2, 2};

SMillitryTrainingInfo StandardTrainingRow(std::int32_t row)
{
    SMillitryTrainingInfo info;
    info.mType = static_cast<EBuildingType>(row);
    info.restUnit = row < static_cast<std::int32_t>(kStandardRestUnits.size()) ? kStandardRestUnits[row] : 0;
    return info;
}

void SetBatch(SETHBatch& batch, std::array<std::int32_t, 5> counts, std::array<bool, 5> drops)
{
    batch.giant = counts[0];
    batch.barbarian = counts[1];
    batch.archer = counts[2];
    batch.minion = counts[3];
    batch.wizard = counts[4];
    batch.dropBK = drops[0];
    batch.dropAQ = drops[1];
    batch.dropCastle = drops[2];
    batch.dropRage = drops[3];
    batch.dropHealing = drops[4];
}

// The standard drop-priority list, Golem first. Columns: troop, startBatch, subGroupCount,
// maxPerDirection, averagePerDir, scatter, delayTimeAfter, minDropPerPoint.
const std::array<SPolicyParams, kTroopTypeCount>& StandardPolicies()
{
    static const std::array<SPolicyParams, kTroopTypeCount> policies = {
        SPolicyParams{eGolem, 0, 1, 1, false, true, 1000, 1},
        SPolicyParams{eLavaHound, 0, 1, 1, false, true, 1000, 1},
        SPolicyParams{eDragon, 0, 1, 3, false, true, 500, 1},
        SPolicyParams{eBalloon, 0, 6, 12, false, false, 300, 2},
        SPolicyParams{eGiant, 1, 1, 10, true, true, 300, 1},
        SPolicyParams{eHogRider, 1, 5, 10, false, false, 100, 3},
        SPolicyParams{eHealer, 1, 1, 2, false, true, 100, 1},
        SPolicyParams{eWallBreaker, 1, 3, 6, true, false, 100, 2},
        SPolicyParams{eBarbarian, 1, 10, 20, false, true, 100, 4},
        SPolicyParams{eArcher, 1, 8, 16, false, true, 100, 4},
        SPolicyParams{ePEKKA, 2, 1, 2, false, true, 100, 1},
        SPolicyParams{eValkyrie, 2, 1, 4, false, true, 100, 1},
        SPolicyParams{eGoblin, 2, 6, 12, false, true, 100, 4},
        SPolicyParams{eMinion, 2, 3, 6, false, true, 100, 1},
        SPolicyParams{eWitch, 3, 1, 2, false, true, 100, 1},
        SPolicyParams{eWizard, 3, 1, 6, false, true, 100, 1},
    };
    return policies;
}

// Rows 7 and 8 (Wall Breaker, Barbarian) trade places in the "Barbarian, Archer" order.
constexpr std::int32_t kWallBreakerRow = 7;
constexpr std::int32_t kBarbarianRow = 8;

} // namespace

DonateInfoList DefaultDonationRules()
{
    DonateInfoList rules;
    for (std::int32_t troop = 1; troop < kTroopTypeCount; ++troop) {
        SDonateInfo rule;
        rule.troop = troop;
        const bool archer = troop == eArcher;
        rule.provide = archer;
        rule.defense = archer;
        rule.longRange = archer;
        rule.farming = archer;
        rules.push_back(rule);
    }
    SDonateInfo barbarian;
    barbarian.troop = eBarbarian;
    barbarian.notRecog = true;
    barbarian.notRequire = true;
    barbarian.anything = true;
    rules.push_back(barbarian);
    return rules;
}

void ResetSettings(SCOCSettings& settings)
{
    for (std::int32_t row = 0; row < kTrainingRows; ++row)
        settings.training.trainingInfoes[row] = StandardTrainingRow(row);

    for (SCombatDropSetting* drop : {&settings.combat.activeDropSetting,
                                     &settings.combat.inactiveDropSetting,
                                     &settings.combat.ethDropSetting}) {
        for (std::int32_t troop = 0; troop < kTroopTypeCount; ++troop)
            drop->otherTroops[troop] = 1;
    }

    if (settings.donate.donateSetting.empty())
        settings.donate.donateSetting = DefaultDonationRules();

    // maxTroops and abortAtSuccess of the first two batches are the player's own.
    SetBatch(settings.match.ethBatch1, {0, 0, 8, 5, 0}, {false, false, false, false, false});
    SetBatch(settings.match.ethBatch2, {5, 15, 10, 10, 0}, {true, true, false, true, false});
    SetBatch(settings.match.ethBatch3, {0, 0, 0, 0, 0}, {false, false, true, true, false});
    settings.match.ethBatch3.maxTroops = 0;
    settings.match.ethBatch3.abortAtSuccess = false;

    ResetTuneParams(settings, false);
}

void ResetTuneParams(SCOCSettings& settings, bool barbarianArcherOrder)
{
    MapTroopParams& policies = settings.tune.policies;
    policies.clear();
    const auto& standard = StandardPolicies();
    for (std::int32_t row = 0; row < kTroopTypeCount; ++row)
        policies[row] = standard[row];
    if (barbarianArcherOrder)
        std::swap(policies[kWallBreakerRow], policies[kBarbarianRow]);
}

} // namespace Ravelin
