#pragma once

#include "assistant/gui/pages/FrameMainDonatePage.h"
#include "assistant/gui/pages/FrameMainMatchPage.h"
#include "assistant/gui/pages/FrameMainOverviewPage.h"
#include "assistant/gui/pages/FrameMainSystemPage.h"
#include "assistant/gui/pages/FrameMainTrainingPage.h"
#include "assistant/gui/pages/FrameMainUpgradePage.h"
#include "records/SettingsRecords.h"

#include <array>
#include <cstdint>
#include <string>

// Which value member of the main window edits which field of the settings record: one table, read
// by both transfers and by the tests, so that a control cannot be written to one field and read
// from another. Members that the window keeps for itself (the Specialist System, the interface
// language, skin and game client, the start time) are not in it; the Pick buttons and the donate
// rules have transfers of their own.
struct SettingsBindingPages {
    FrameMainOverviewPage& overview;
    FrameMainTrainingPage& training;
    FrameMainMatchPage& match;
    FrameMainDonatePage& donate;
    FrameMainUpgradePage& upgrade;
    FrameMainSystemPage& system;
};

// The barracks table's rows by their key in `trainingInfoes`: six buildings with two special units
// and a rest unit, then the two spell factories with their rest unit only.
struct SBarracksRowBinding {
    std::int32_t key;
    const char* path;
    wxTextCtrl* specialCountText;
    int* specialCount;
    wxChoice* specialUnitChoice;
    int* specialUnit;
    wxTextCtrl* specCount2Text;
    int* specCount2;
    wxChoice* specUnit2Choice;
    int* specUnit2;
    wxChoice* restUnitChoice;
    int* restUnit;
};

inline std::array<SBarracksRowBinding, 6> BarracksRows(FrameMainTrainingPage& t)
{
    return {{
        {0, "training.trainingInfoes[0]", t.m_textBarracks1Quanta1, &t.m_barracks1SpecialCount,
         t.m_choiceBarracks1Training1, &t.m_barracks1SpecialUnit, t.m_textBarracks1Quanta2, &t.m_barracks1SpecCount2,
         t.m_choiceBarracks1Training2, &t.m_barracks1SpecUnit2, t.m_choiceBarracks1Rest, &t.m_barracks1RestUnit},
        {1, "training.trainingInfoes[1]", t.m_textBarracks2Quanta1, &t.m_barracks2SpecialCount,
         t.m_choiceBarracks2Training1, &t.m_barracks2SpecialUnit, t.m_textBarracks2Quanta2, &t.m_barracks2SpecCount2,
         t.m_choiceBarracks2Training2, &t.m_barracks2SpecUnit2, t.m_choiceBarracks2Rest, &t.m_barracks2RestUnit},
        {2, "training.trainingInfoes[2]", t.m_textBarracks3Quanta1, &t.m_barracks3SpecialCount,
         t.m_choiceBarracks3Training1, &t.m_barracks3SpecialUnit, t.m_textBarracks3Quanta2, &t.m_barracks3SpecCount2,
         t.m_choiceBarracks3Training2, &t.m_barracks3SpecUnit2, t.m_choiceBarracks3Rest, &t.m_barracks3RestUnit},
        {3, "training.trainingInfoes[3]", t.m_textBarracks4Quanta1, &t.m_barracks4SpecialCount,
         t.m_choiceBarracks4Training1, &t.m_barracks4SpecialUnit, t.m_textBarracks4Quanta2, &t.m_barracks4SpecCount2,
         t.m_choiceBarracks4Training2, &t.m_barracks4SpecUnit2, t.m_choiceBarracks4Rest, &t.m_barracks4RestUnit},
        {4, "training.trainingInfoes[4]", t.m_textDarkBarracks1Quanta1, &t.m_darkBarracks1SpecialCount,
         t.m_choiceDarkBarracks1Training1, &t.m_darkBarracks1SpecialUnit, t.m_textDarkBarracks1Quanta2,
         &t.m_darkBarracks1SpecCount2, t.m_choiceDarkBarracks1Training2, &t.m_darkBarracks1SpecUnit2,
         t.m_choiceDarkBarracks1Rest, &t.m_darkBarracks1RestUnit},
        {5, "training.trainingInfoes[5]", t.m_textDarkBarracks2Quanta1, &t.m_darkBarracks2SpecialCount,
         t.m_choiceDarkBarracks2Training1, &t.m_darkBarracks2SpecialUnit, t.m_textDarkBarracks2Quanta2,
         &t.m_darkBarracks2SpecCount2, t.m_choiceDarkBarracks2Training2, &t.m_darkBarracks2SpecUnit2,
         t.m_choiceDarkBarracks2Rest, &t.m_darkBarracks2RestUnit},
    }};
}

// Calls the binder once per bound field, with the field's path in the record (names as the
// settings file writes them, map keys in brackets as the range checks write them:
// "training.trainingInfoes[4].restUnit"), the control, its value member and the field:
//   Flag(path, wxWindow* checkOrRadio, bool& member, bool& field)
//   Number(path, wxTextCtrl*, int& member, std::int32_t& field)
//   Choice(path, wxChoice*, int& member, std::int32_t& field)         the field is the index
//   ChoiceFlag(path, wxChoice*, int& member, bool& field)              index 0 is false
// Entries of the barracks table that the record lacks are created (zero values) on the way.
template <class Binder>
void DescribeSettingsBindings(const SettingsBindingPages& pages, Ravelin::SCOCSettings& r, Binder&& bind)
{
    FrameMainOverviewPage& o = pages.overview;
    bind.Flag("autoGather", o.m_checkAutoGather, o.m_autoGather, r.autoGather);
    bind.Flag("autoRequireReinforce", o.m_checkAutoRequireReinforcement, o.m_autoRequireReinforce,
              r.autoRequireReinforce);
    bind.Flag("autoDonate", o.m_checkAutoDonate, o.m_autoDonate, r.autoDonate);
    bind.Flag("trainningTroops", o.m_checkTrainingTroops, o.m_trainningTroops, r.trainningTroops);
    bind.Flag("noMatch", o.m_radioDontMatch, o.m_noMatch, r.noMatch);
    bind.Flag("matchOnly", o.m_radioMatchOnly, o.m_matchOnly, r.matchOnly);
    bind.Flag("matchCombat", o.m_radioMatchAndCombat, o.m_matchCombat, r.matchCombat);
    bind.Flag("soundAlert", o.m_checkSoundAlert, o.m_soundAlert, r.soundAlert);
    bind.Flag("playSoundBeforeCombat", o.m_checkPlaySoundBeforeCombat, o.m_playSoundBeforeCombat,
              r.playSoundBeforeCombat);

    FrameMainTrainingPage& t = pages.training;
    Ravelin::SSetting_Training& training = r.training;
    bind.Flag("training.enableBoost", t.m_checkBoost, t.m_enableBoost, training.enableBoost);
    bind.Flag("training.enableBoostAllSame", t.m_checkBoostAllSame, t.m_enableBoostAllSame,
              training.enableBoostAllSame);
    bind.Flag("training.enableLayoutBoost", t.m_checkEnableLayoutBoost, t.m_enableLayoutBoost,
              training.enableLayoutBoost);
    bind.Flag("training.boostPeriod0.enable", t.m_checkBoostTimePeriod1, t.m_boostPeriod0Enable,
              training.boostPeriod0.enable);
    bind.Number("training.boostPeriod0.startTime", t.m_textBoostPeriod1Start, t.m_boostPeriod0StartTime,
                training.boostPeriod0.startTime);
    bind.Number("training.boostPeriod0.endTime", t.m_textBoostPeriod1End, t.m_boostPeriod0EndTime,
                training.boostPeriod0.endTime);
    bind.Flag("training.boostPeriod1.enable", t.m_checkBoostTimePeriod2, t.m_boostPeriod1Enable,
              training.boostPeriod1.enable);
    bind.Number("training.boostPeriod1.startTime", t.m_textBoostPeriod2Start, t.m_boostPeriod1StartTime,
                training.boostPeriod1.startTime);
    bind.Number("training.boostPeriod1.endTime", t.m_textBoostPeriod2End, t.m_boostPeriod1EndTime,
                training.boostPeriod1.endTime);
    bind.Choice("training.startMatchForce", t.m_choiceStartMatchForce, t.m_startMatchForce,
                training.startMatchForce);
    bind.Flag("training.waitBK", t.m_checkWaitBarbarianKing, t.m_waitBK, training.waitBK);
    bind.Flag("training.waitAQ", t.m_checkWaitArcherQueen, t.m_waitAQ, training.waitAQ);
    for (const SBarracksRowBinding& row : BarracksRows(t)) {
        Ravelin::SMillitryTrainingInfo& info = training.trainingInfoes[row.key];
        const std::string path = row.path;
        bind.Number((path + ".specialCount").c_str(), row.specialCountText, *row.specialCount, info.specialCount);
        bind.Choice((path + ".specialUnit").c_str(), row.specialUnitChoice, *row.specialUnit, info.specialUnit);
        bind.Number((path + ".specCount2").c_str(), row.specCount2Text, *row.specCount2, info.specCount2);
        bind.Choice((path + ".specUnit2").c_str(), row.specUnit2Choice, *row.specUnit2, info.specUnit2);
        bind.Choice((path + ".restUnit").c_str(), row.restUnitChoice, *row.restUnit, info.restUnit);
    }
    bind.Choice("training.trainingInfoes[9].restUnit", t.m_choiceSpellFactory, t.m_spellFactoryRestUnit,
                training.trainingInfoes[9].restUnit);
    bind.Choice("training.trainingInfoes[10].restUnit", t.m_choiceDarkSpellFactory, t.m_darkSpellFactoryRestUnit,
                training.trainingInfoes[10].restUnit);

    FrameMainMatchPage& m = pages.match;
    Ravelin::SSetting_match& match = r.match;
    Ravelin::SDefenseInfo& defense = match.skipDefense;
    Ravelin::SSetting_combat& combat = r.combat;
    // For Resources
    bind.Flag("match.matchResource", m.m_checkMatchResources, m.m_matchResource, match.matchResource);
    bind.Number("match.resTrophiesLow", m.m_textResTrophiesLow, m.m_resTrophiesLow, match.resTrophiesLow);
    bind.Number("match.resTrophiesHigh", m.m_textResTrophiesHigh, m.m_resTrophiesHigh, match.resTrophiesHigh);
    bind.Choice("match.resourcePriority", m.m_choicePriority, m.m_resourcePriority, match.resourcePriority);
    bind.Flag("match.skipActiveOpponent", m.m_checkSkipActive, m.m_skipActiveOpponent, match.skipActiveOpponent);
    bind.Choice("match.resConditionType", m.m_choiceConditionType, m.m_resConditionType, match.resConditionType);
    bind.Number("match.goldMatch", m.m_textGoldMatch, m.m_goldMatch, match.goldMatch);
    bind.Number("match.elixirMatch", m.m_textElixirMatch, m.m_elixirMatch, match.elixirMatch);
    bind.Number("match.darkElixirMatch", m.m_textDarkElixirMatch, m.m_darkElixirMatch, match.darkElixirMatch);
    bind.Number("match.goldAndElixirMatch", m.m_textGoldAndElixirMatch, m.m_goldAndElixirMatch,
                match.goldAndElixirMatch);
    bind.Number("match.bothGoldAndElixirMatch", m.m_textBothGoldAndElixirMatch, m.m_bothGoldAndElixirMatch,
                match.bothGoldAndElixirMatch);
    bind.Number("match.skipDefense.maxBareValue", m.m_textMaxBareValue, m.m_maxBareValue, defense.maxBareValue);
    bind.Number("match.goldAndElixirMatchInActive", m.m_textGoldAndElixirMatchInActive,
                m.m_goldAndElixirMatchInActive, match.goldAndElixirMatchInActive);
    bind.Number("match.darkElixirMatchInActive", m.m_textDarkElixirMatchInActive, m.m_darkElixirMatchInActive,
                match.darkElixirMatchInActive);
    bind.Number("match.skipDefense.maxBareValueInActive", m.m_textMaxBareValueInActive, m.m_maxBareValueInActive,
                defense.maxBareValueInActive);
    bind.Flag("match.skipBorderDistanceInActive", m.m_checkSkipTooDeepCollectors, m.m_skipBorderDistanceInActive,
              match.skipBorderDistanceInActive);
    bind.Number("match.borderDistanceInActive", m.m_textBorderDistanceInActive, m.m_borderDistanceInActive,
                match.borderDistanceInActive);
    bind.Flag("match.attackNewlyInActive", m.m_checkAttackNewlyInActive, m.m_attackNewlyInActive,
              match.attackNewlyInActive);
    bind.Flag("match.discountConditions", m.m_checkIncreaseDiscount, m.m_discountConditions,
              match.discountConditions);
    bind.Number("match.resDiscount", m.m_textResDiscount, m.m_resDiscount, match.resDiscount);
    bind.Number("match.skipDefense.wizard6", m.m_textWizard6, m.m_wizard6, defense.wizard6);
    bind.Number("match.skipDefense.wizard7", m.m_textWizard7, m.m_wizard7, defense.wizard7);
    bind.Number("match.skipDefense.wizard8", m.m_textWizard8, m.m_wizard8, defense.wizard8);
    bind.Number("match.skipDefense.mortar6", m.m_textMortar6, m.m_mortar6, defense.mortar6);
    bind.Number("match.skipDefense.mortar7", m.m_textMortar7, m.m_mortar7, defense.mortar7);
    bind.Number("match.skipDefense.mortar8", m.m_textMortar8, m.m_mortar8, defense.mortar8);
    bind.Number("match.skipDefense.xbow1", m.m_textXbow1, m.m_xbow1, defense.xbow1);
    bind.Number("match.skipDefense.xbow2", m.m_textXbow2, m.m_xbow2, defense.xbow2);
    bind.Number("match.skipDefense.xbow3", m.m_textXbow3, m.m_xbow3, defense.xbow3);
    bind.Number("match.skipDefense.xbow4", m.m_textXbow4, m.m_xbow4, defense.xbow4);
    bind.Number("match.skipDefense.inferno1", m.m_textInferno1, m.m_inferno1, defense.inferno1);
    bind.Number("match.skipDefense.inferno2", m.m_textInferno2, m.m_inferno2, defense.inferno2);
    bind.Number("match.skipDefense.inferno3", m.m_textInferno3, m.m_inferno3, defense.inferno3);
    bind.Number("match.skipDefense.wall6", m.m_textWall6, m.m_wall6, defense.wall6);
    bind.Number("match.skipDefense.wall7", m.m_textWall7, m.m_wall7, defense.wall7);
    bind.Number("match.skipDefense.wall8", m.m_textWall8, m.m_wall8, defense.wall8);
    bind.Number("match.skipDefense.wall9", m.m_textWall9, m.m_wall9, defense.wall9);
    bind.Number("match.skipDefense.wall10", m.m_textWall10, m.m_wall10, defense.wall10);
    bind.Number("match.skipDefense.wall11", m.m_textWall11, m.m_wall11, defense.wall11);
    bind.Number("match.skipDefense.BK", m.m_textBK, m.m_BK, defense.BK);
    bind.Number("match.skipDefense.AQ", m.m_textAQ, m.m_AQ, defense.AQ);
    bind.Flag("combat.usePerCollector", m.m_checkUsePerCollectorDropMethod, m.m_usePerCollector,
              combat.usePerCollector);

    // For Trophies
    bind.Flag("match.matchTownHallOutside", m.m_checkMatchExternalTownHall, m.m_matchTownHallOutside,
              match.matchTownHallOutside);
    bind.Number("match.ethTrophiesLow", m.m_textEthTrophiesLow, m.m_ethTrophiesLow, match.ethTrophiesLow);
    bind.Number("match.ethTrophiesHigh", m.m_textEthTrophiesHigh, m.m_ethTrophiesHigh, match.ethTrophiesHigh);
    bind.Number("match.trophiesETH", m.m_textTrophiesETH, m.m_trophiesETH, match.trophiesETH);
    bind.Number("match.borderDistance", m.m_textBorderDistance, m.m_borderDistance, match.borderDistance);
    bind.Flag("match.skipTH6oclock", m.m_checkSkipBottomTownHall, m.m_skipTH6oclock, match.skipTH6oclock);
    bind.Flag("match.skipXBow", m.m_checkSkipXBowAside, m.m_skipXBow, match.skipXBow);
    bind.Flag("match.skipInferno", m.m_checkSkipInfernoAside, m.m_skipInferno, match.skipInferno);
    bind.Flag("match.skipInsideWalls", m.m_checkSkipInsideWalls, m.m_skipInsideWalls, match.skipInsideWalls);
    Ravelin::SETHBatch& batch1 = match.ethBatch1;
    bind.Number("match.ethBatch1.giant", m.m_textBatch1Giant, m.m_ethBatch1Giant, batch1.giant);
    bind.Number("match.ethBatch1.barbarian", m.m_textBatch1Barbarian, m.m_ethBatch1Barbarian, batch1.barbarian);
    bind.Number("match.ethBatch1.archer", m.m_textBatch1Archer, m.m_ethBatch1Archer, batch1.archer);
    bind.Number("match.ethBatch1.minion", m.m_textBatch1Minion, m.m_ethBatch1Minion, batch1.minion);
    bind.Number("match.ethBatch1.wizard", m.m_textBatch1Wizard, m.m_ethBatch1Wizard, batch1.wizard);
    // The check box reads "Castle Reinforce", as in the two batches after it.
    bind.Flag("match.ethBatch1.dropCastle", m.m_checkBatch1CastleReinforce, m.m_ethBatch1DropCastle,
              batch1.dropCastle);
    Ravelin::SETHBatch& batch2 = match.ethBatch2;
    bind.Number("match.ethBatch2.giant", m.m_textBatch2Giant, m.m_ethBatch2Giant, batch2.giant);
    bind.Number("match.ethBatch2.barbarian", m.m_textBatch2Barbarian, m.m_ethBatch2Barbarian, batch2.barbarian);
    bind.Number("match.ethBatch2.archer", m.m_textBatch2Archer, m.m_ethBatch2Archer, batch2.archer);
    bind.Number("match.ethBatch2.minion", m.m_textBatch2Minion, m.m_ethBatch2Minion, batch2.minion);
    bind.Number("match.ethBatch2.wizard", m.m_textBatch2Wizard, m.m_ethBatch2Wizard, batch2.wizard);
    bind.Flag("match.ethBatch2.dropCastle", m.m_checkBatch2CastleReinforce, m.m_ethBatch2DropCastle,
              batch2.dropCastle);
    bind.Flag("match.ethBatch2.dropRage", m.m_checkBatch2Rage, m.m_ethBatch2DropRage, batch2.dropRage);
    bind.Flag("match.ethBatch2.dropHealing", m.m_checkBatch2Healing, m.m_ethBatch2DropHealing, batch2.dropHealing);
    bind.Flag("match.ethBatch2.dropBK", m.m_checkBatch2BarbarianKing, m.m_ethBatch2DropBK, batch2.dropBK);
    bind.Flag("match.ethBatch2.dropAQ", m.m_checkBatch2ArcherQueen, m.m_ethBatch2DropAQ, batch2.dropAQ);
    Ravelin::SETHBatch& batch3 = match.ethBatch3;
    bind.Choice("match.ethBatch3.maxTroops", m.m_choiceBatch3Troops, m.m_ethBatch3MaxTroops, batch3.maxTroops);
    bind.Flag("match.ethBatch3.abortAtSuccess", m.m_checkBatch3AbortAtSuccess, m.m_ethBatch3AbortAtSuccess,
              batch3.abortAtSuccess);
    bind.Flag("match.ethBatch3.dropCastle", m.m_checkBatch3CastleReinforce, m.m_ethBatch3DropCastle,
              batch3.dropCastle);
    bind.Flag("match.ethBatch3.dropRage", m.m_checkBatch3Rage, m.m_ethBatch3DropRage, batch3.dropRage);
    bind.Flag("match.ethBatch3.dropHealing", m.m_checkBatch3Healing, m.m_ethBatch3DropHealing, batch3.dropHealing);
    bind.Flag("match.ethBatch3.dropBK", m.m_checkBatch3BarbarianKing, m.m_ethBatch3DropBK, batch3.dropBK);
    bind.Flag("match.ethBatch3.dropAQ", m.m_checkBatch3ArcherQueen, m.m_ethBatch3DropAQ, batch3.dropAQ);
    bind.Flag("match.matchTownHallLevel", m.m_checkMatchTownHallLevel, m.m_matchTownHallLevel,
              match.matchTownHallLevel);
    bind.Choice("match.townHallLevel", m.m_choiceTownHallLevel, m.m_townHallLevel, match.townHallLevel);
    bind.Number("match.skipDefenseValueTHLevel", m.m_textThlSkipDefense, m.m_skipDefenseValueTHLevel,
                match.skipDefenseValueTHLevel);
    bind.Number("match.thlTrophiesLow", m.m_textThlTrophiesLow, m.m_thlTrophiesLow, match.thlTrophiesLow);
    bind.Number("match.thlTrophiesHigh", m.m_textThlTrophiesHigh, m.m_thlTrophiesHigh, match.thlTrophiesHigh);
    bind.Number("match.trophiesTHLevel", m.m_textTrophiesTHLevel, m.m_trophiesTHLevel, match.trophiesTHLevel);

    // Combat
    Ravelin::SCombatDropSetting& active = combat.activeDropSetting;
    Ravelin::SCombatDropSetting& inactive = combat.inactiveDropSetting;
    bind.Flag("combat.activeDropSetting.dropBK", m.m_checkActiveBarbarianKing, m.m_activeDropSettingDropBK,
              active.dropBK);
    bind.Flag("combat.activeDropSetting.dropAQ", m.m_checkActiveArcherQueen, m.m_activeDropSettingDropAQ,
              active.dropAQ);
    bind.Flag("combat.activeDropSetting.dropCastle", m.m_checkActiveCastleReinforce, m.m_activeDropSettingDropCastle,
              active.dropCastle);
    bind.Choice("combat.activeDropSetting.activeDropRage", m.m_choiceActiveRage, m.m_activeDropRage,
                active.activeDropRage);
    bind.Choice("combat.activeDropSetting.activeDropHealing", m.m_choiceActiveHealing, m.m_activeDropHealing,
                active.activeDropHealing);
    bind.Flag("combat.inactiveDropSetting.dropBK", m.m_checkInactiveBarbarianKing, m.m_inactiveDropSettingDropBK,
              inactive.dropBK);
    bind.Flag("combat.inactiveDropSetting.dropAQ", m.m_checkInactiveArcherQueen, m.m_inactiveDropSettingDropAQ,
              inactive.dropAQ);
    bind.Flag("combat.inactiveDropSetting.dropCastle", m.m_checkInactiveCastleReinforce,
              m.m_inactiveDropSettingDropCastle, inactive.dropCastle);
    bind.Choice("combat.bkDropTime", m.m_choiceDropKingTime, m.m_bkDropTime, combat.bkDropTime);
    bind.Choice("combat.aqDropTime", m.m_choiceDropQueenTime, m.m_aqDropTime, combat.aqDropTime);
    bind.Choice("combat.castleDropTime", m.m_choiceDropCastleTime, m.m_castleDropTime, combat.castleDropTime);
    bind.Choice("combat.bkSkillCondition", m.m_choiceKingSkillCondition, m.m_bkSkillCondition,
                combat.bkSkillCondition);
    bind.Choice("combat.aqSkillCondition", m.m_choiceQueenSkillCondition, m.m_aqSkillCondition,
                combat.aqSkillCondition);
    bind.Flag("combat.leaveCombatInAdvance", m.m_checkLeaveNoResourceIncrease, m.m_leaveCombatInAdvance,
              combat.leaveCombatInAdvance);
    bind.Number("combat.leaveCombatSeconds", m.m_textLeaveCombatSeconds, m.m_leaveCombatSeconds,
                combat.leaveCombatSeconds);
    bind.Flag("combat.leaveCombatInAdvanceLowLoot", m.m_checkLeaveLowLoot, m.m_leaveCombatInAdvanceLowLoot,
              combat.leaveCombatInAdvanceLowLoot);
    bind.Number("combat.leftGoldRatio", m.m_textGoldRatio, m.m_leftGoldRatio, combat.leftGoldRatio);
    bind.Number("combat.leftElixirRatio", m.m_textElixirRatio, m.m_leftElixirRatio, combat.leftElixirRatio);
    bind.Number("combat.leftDarkElixirRatio", m.m_textDarkElixirRatio, m.m_leftDarkElixirRatio,
                combat.leftDarkElixirRatio);
    bind.Number("combat.leaveCombatLoot", m.m_textLeaveCombatLoot, m.m_leaveCombatLoot, combat.leaveCombatLoot);
    bind.Flag("combat.leaveCombatOnlyUnderWin", m.m_checkAtLeastOneStar, m.m_leaveCombatOnlyUnderWin,
              combat.leaveCombatOnlyUnderWin);
    bind.Flag("combat.dropAlongRedLine", m.m_checkDropTroopsAlongRedAreaBorder, m.m_dropAlongRedLine,
              combat.dropAlongRedLine);

    // Below the sub-pages
    bind.Flag("match.keepCupsBelow", m.m_checkKeepTrophiesBetween, m.m_keepCupsBelow, match.keepCupsBelow);
    bind.Number("match.cupsBelow", m.m_textKeepTrophiesLow, m.m_cupsBelow, match.cupsBelow);
    bind.Number("match.cupsBelowUpperBound", m.m_textKeepTrophiesMargin, m.m_cupsBelowUpperBound,
                match.cupsBelowUpperBound);
    bind.Flag("match.priorityUseKingQueen", m.m_checkPriorityUseKingQueen, m.m_priorityUseKingQueen,
              match.priorityUseKingQueen);
    bind.Flag("match.restartCOC", m.m_checkWhenMatchTimes, m.m_restartCOC, match.restartCOC);
    bind.Number("match.tooManyMatches", m.m_textMatchTimes, m.m_tooManyMatches, match.tooManyMatches);
    bind.ChoiceFlag("match.atTooManySearches", m.m_choiceTooManyMatchesAction, m.m_atTooManySearches,
                    match.atTooManySearches);
    bind.Flag("randomWait", m.m_checkDelayNextSearch, m.m_randomWait, r.randomWait);
    bind.Number("randomWaitSeconds", m.m_textDelayNextSearch, m.m_randomWaitSeconds, r.randomWaitSeconds);

    FrameMainDonatePage& d = pages.donate;
    Ravelin::SSetting_Donate& donate = r.donate;
    bind.Flag("donate.donateAlwaysCheck", d.m_checkAlwaysOpenChatPanel, d.m_donateAlwaysCheck,
              donate.donateAlwaysCheck);
    bind.Flag("donate.donateNoForClan", d.m_checkSkipRequestWithClan, d.m_donateNoForClan, donate.donateNoForClan);
    bind.Flag("donate.donateNoForAllBut", d.m_checkSkipRequestWithNo, d.m_donateNoForAllBut,
              donate.donateNoForAllBut);
    bind.Flag("donate.handleJoinClanRequest", d.m_checkHandleJoinClanRequest, d.m_handleJoinClanRequest,
              donate.handleJoinClanRequest);
    bind.Choice("donate.handleType", d.m_choiceHandleType, d.m_handleType, donate.handleType);

    FrameMainUpgradePage& u = pages.upgrade;
    Ravelin::SSetting_upgrade& upgrade = r.upgrade;
    bind.Flag("upgrade.buildingsFirst", u.m_checkBuildingsFirst, u.m_buildingsFirst, upgrade.buildingsFirst);
    bind.Flag("upgrade.autoUpgradeWalls", u.m_checkWalls, u.m_autoUpgradeWalls, upgrade.autoUpgradeWalls);
    bind.Flag("upgrade.upgradeWallsUseGold", u.m_checkUseGold, u.m_upgradeWallsUseGold, upgrade.upgradeWallsUseGold);
    bind.Choice("upgrade.upgradeWallLevel", u.m_choiceWallLevelGold, u.m_upgradeWallLevel, upgrade.upgradeWallLevel);
    bind.Flag("upgrade.upgradeWallsUseElixir", u.m_checkUseElixir, u.m_upgradeWallsUseElixir,
              upgrade.upgradeWallsUseElixir);
    bind.Choice("upgrade.upgradeWallLevelElixir", u.m_choiceWallLevelElixir, u.m_upgradeWallLevelElixir,
                upgrade.upgradeWallLevelElixir);
    bind.Flag("upgrade.autoUpgradeBuildings", u.m_checkBuildings, u.m_autoUpgradeBuildings,
              upgrade.autoUpgradeBuildings);
    bind.Flag("upgrade.enableLayoutUpgrade", u.m_checkEnableLayoutUpgrade, u.m_enableLayoutUpgrade,
              upgrade.enableLayoutUpgrade);
    bind.Flag("upgrade.autoRearmReload", u.m_checkAutoRearmReload, u.m_autoRearmReload, upgrade.autoRearmReload);
    bind.Number("upgrade.reserveGold", u.m_textReserveGold, u.m_reserveGold, upgrade.reserveGold);
    bind.Number("upgrade.reserveElixir", u.m_textReserveElixir, u.m_reserveElixir, upgrade.reserveElixir);
    bind.Number("upgrade.reserveDarkElixir", u.m_textReserveDarkElixir, u.m_reserveDarkElixir,
                upgrade.reserveDarkElixir);
    bind.Number("upgrade.reserveIdleBuilder", u.m_textReserveIdleBuilders, u.m_reserveIdleBuilder,
                upgrade.reserveIdleBuilder);

    FrameMainSystemPage& s = pages.system;
    Ravelin::SSetting_System& sys = r.sys;
    bind.Flag("sys.christmasVersion", s.m_checkChristmasVersion, s.m_christmasVersion, sys.christmasVersion);
    bind.Flag("sys.restartBSAtWhiteScreen", s.m_checkRestartBlueStacks, s.m_restartBSAtWhiteScreen,
              sys.restartBSAtWhiteScreen);
    bind.Number("sys.delayTimeHook", s.m_textDelayTimeHook, s.m_delayTimeHook, sys.delayTimeHook);
    bind.Number("sys.delayTimeEnterGame", s.m_textDelayTimeEnterGame, s.m_delayTimeEnterGame, sys.delayTimeEnterGame);
    bind.Number("sys.timeShrinkGameScene", s.m_textTimeShrinkGameScene, s.m_timeShrinkGameScene,
                sys.timeShrinkGameScene);
    bind.Number("sys.whiteScreenDelayTime", s.m_textWhiteScreenDelayTime, s.m_whiteScreenDelayTime,
                sys.whiteScreenDelayTime);
    bind.Number("sys.anotherDeviceDelayTime", s.m_textAnotherDeviceDelayTime, s.m_anotherDeviceDelayTime,
                sys.anotherDeviceDelayTime);
    bind.Flag("sys.screenshotAbnormal", s.m_checkScreenshotAbnormal, s.m_screenshotAbnormal, sys.screenshotAbnormal);
    bind.Flag("sys.screenshotMatch", s.m_checkScreenshotBeforeCombat, s.m_screenshotMatch, sys.screenshotMatch);
    bind.Flag("sys.screenshotAfterCombat", s.m_checkScreenshotAfterCombat, s.m_screenshotAfterCombat,
              sys.screenshotAfterCombat);
    bind.Flag("sys.screenshotDefenseSkipped", s.m_checkScreenshotDefenseSkipped, s.m_screenshotDefenseSkipped,
              sys.screenshotDefenseSkipped);
    bind.Flag("sys.autoCleanScreenshot", s.m_checkAutoCleanScreenshots, s.m_autoCleanScreenshot,
              sys.autoCleanScreenshot);
    bind.Number("sys.daysScreenshotKept", s.m_textDaysScreenshotKept, s.m_daysScreenshotKept, sys.daysScreenshotKept);
}

// The record into the members. A stored index beyond its choice's entries (a file edited by hand,
// a setting of another version) selects the nearest entry, as a choice cannot show it. Every number
// field of a range-checked setting (SettingRanges.h) holds what is typed into it within that range.
void CopySettingsToMembers(const SettingsBindingPages& pages, Ravelin::SCOCSettings& settings);
// The members into the record; a trophy range whose low end lies above its high one starts at 0.
void CopySettingsFromMembers(const SettingsBindingPages& pages, Ravelin::SCOCSettings& settings);

// Each number field shows the number it holds: one typed beyond its range shows the range's end.
void ShowHeldNumbers(const SettingsBindingPages& pages);

// The Pick buttons by their key in `pickBuildings`: Training 0 to 6, Upgrade 7 to 11.
std::array<wxButton*, 12> PickButtons(FrameMainTrainingPage& training, FrameMainUpgradePage& upgrade);
// "(x, y)" for a picked position, the translated "Pick" for none.
wxString PickLabel(const Ravelin::MapBuildingPos& picked, std::int32_t key);
