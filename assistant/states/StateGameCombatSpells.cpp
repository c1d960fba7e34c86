// The spells of an attack: rage and healing cast where the battle moves (every 3.5 s, one at a
// time, at most one of a kind every 10 s), or next to the town hall before the snipe's later
// batches; lightning on the dark elixir storage.
#include "assistant/states/StateGameCombat.h"

#include "assistant/robot/GameGrid.h"
#include "assistant/robot/Robot.h"
#include "assistant/settings/CombatSenses.h"
#include "assistant/states/LootPanel.h"
#include "assistant/states/SpellMotion.h"
#include "assistant/states/StateSteps.h"
#include "engine/log/Logging.h"

#include <string>

namespace {

struct SSpellKind {
    const char* card;
    const char* name;
    const char* castLine;
};
constexpr SSpellKind kSpellKinds[] = {
    {"combat_icon_rage", "rage", "Drop a Rage"},
    {"combat_icon_healing", "healing", "Drop a Healing"},
};

constexpr std::int32_t kSpellLookEveryMs = 3500;
constexpr std::int32_t kFirstSpellBatch = 2;
constexpr std::int32_t kFirstSpellMs = 15000;
constexpr std::int32_t kSameSpellAgainMs = 10000;
// Below this much loot (dark elixir weighing a hundredfold) the spells are not worth their elixir.
constexpr std::int64_t kLowLootForSpells = 150000;
constexpr std::int32_t kDarkElixirWeight = 100;
constexpr std::int32_t kAfterCastMs = 2000;

// A spell's count is a single digit.
constexpr std::int32_t kSpellCountTop = 529;
constexpr std::int32_t kSpellCountBottom = 549;
constexpr std::int32_t kSpellCountModulus = 10;

constexpr std::int32_t kDarkStorageLevels = 6;
constexpr std::int32_t kBelowDarkStorage = 8;
constexpr std::int32_t kMostLightnings = 5;

} // namespace

bool StateGameCombat::_ReadSpellCard(Robot& robot, ESpell spell)
{
    const SSpellKind& kind = kSpellKinds[spell];
    SRectList hits;
    if (!robot._IsSubSceneMatched(kind.card, hits))
        return false;
    SSpellDropInfo& record = _spells[spell];
    const SRect& card = hits.front();
    const cv::Point centre = card.Center();
    record.cardX = centre.x;
    record.cardY = centre.y;
    record.available =
        _RecogTroopCount(robot, SRect(card.left, kSpellCountTop, card.right, kSpellCountBottom), kSpellCountModulus);
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, kind.name << ": " << record.available);
    return true;
}

void StateGameCombat::_DropRageHealing_Initialize(Robot& robot)
{
    _lastCombatScene.reset();
    _spells = {};
    _spells[eRage].maxCasts = _dropSetting.activeDropRage;
    _spells[eHealing].maxCasts = _dropSetting.activeDropHealing;
    _spellTimer.Stop();
    if (_spells[eRage].maxCasts + _spells[eHealing].maxCasts == 0)
        return;
    bool anyCard = false;
    for (const ESpell spell : {eRage, eHealing}) {
        if (_spells[spell].maxCasts != 0)
            anyCard = _ReadSpellCard(robot, spell) || anyCard;
    }
    if (anyCard)
        _spellTimer.Start(kSpellLookEveryMs, true, false);
}

void StateGameCombat::_DropRageHealing_CheckAndDrop(Robot& robot)
{
    const std::int32_t elapsed = _CombatTimeMs();
    if (_batch < kFirstSpellBatch || elapsed < kFirstSpellMs || _spellsStopped)
        return;
    if (robot.matchKind == static_cast<std::uint32_t>(ICombatSenses::kMatchedForLoot)) {
        const SLootReading loot = ReadLootPanel(robot);
        // A figure that cannot be read says nothing about the loot: it must not end the spells.
        if (loot.AllRead() &&
            std::int64_t{*loot.gold} + *loot.elixir + std::int64_t{kDarkElixirWeight} * *loot.darkElixir <
                kLowLootForSpells) {
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Low available loots");
            _spellsStopped = true;
            return;
        }
    }
    // The restart state may have dropped the screenshot: no look, no spell.
    const std::shared_ptr<GameScene> screenshot = robot.scene;
    if (!screenshot)
        return;
    GameScenePtr look = BattlefieldLook(*screenshot);
    if (!_lastCombatScene) {
        _lastCombatScene = std::move(look);
        return;
    }
    const std::optional<cv::Point> centre = FightCentre(*_lastCombatScene, *look);
    _lastCombatScene = std::move(look);
    if (!centre)
        return;
    for (const ESpell spell : {eRage, eHealing}) {
        SSpellDropInfo& record = _spells[spell];
        if (record.available == 0 || record.casts == record.available || record.casts == record.maxCasts ||
            elapsed - record.lastCastTime < kSameSpellAgainMs)
            continue;
        ++record.casts;
        record.targetX = centre->x;
        record.targetY = centre->y;
        record.lastCastTime = elapsed;
        if (!ClickAndCarryOn(robot, {record.cardX, record.cardY}, 1, kClickPauseMs) ||
            !ClickAndCarryOn(robot, *centre, 1, kClickPauseMs))
            return;
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, kSpellKinds[spell].castLine);
        WaitAndCarryOn(robot, kAfterCastMs);
        return;
    }
}

void StateGameCombat::_DropRageHealing_Initialize_ETH_Customize(Robot& robot)
{
    const Ravelin::SSetting_match& match = robot.settings.match;
    _spells = {};
    _spells[eRage].batchFlags = {match.ethBatch1.dropRage, match.ethBatch2.dropRage, match.ethBatch3.dropRage};
    _spells[eHealing].batchFlags = {match.ethBatch1.dropHealing, match.ethBatch2.dropHealing,
                                    match.ethBatch3.dropHealing};
    for (const ESpell spell : {eRage, eHealing})
        _ReadSpellCard(robot, spell);
}

void StateGameCombat::_DropRageHealing_CheckAndDrop_ETH_Customize(Robot& robot)
{
    // The first batch goes without spells: they are cast before the second and the third.
    const std::int32_t step = _ethSpellStep++;
    if (step != 1 && step != 2)
        return;
    const CombatMapInfo::SDeployPointGroup& target = robot.combatMap.townHallGroup;
    const cv::Point at = GameGridToScreen({target.midX, target.midY});
    for (const ESpell spell : {eRage, eHealing}) {
        SSpellDropInfo& record = _spells[spell];
        if (record.available == 0 || record.casts == record.available ||
            !record.batchFlags[static_cast<std::size_t>(step)])
            continue;
        ++record.casts;
        if (!ClickAndCarryOn(robot, {record.cardX, record.cardY}, 1, kClickPauseMs) ||
            !ClickAndCarryOn(robot, at, 1, kClickPauseMs))
            return;
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, kSpellKinds[spell].castLine);
    }
}

void StateGameCombat::_DropLightningOnDarkElixir(Robot& robot)
{
    SRectList storages;
    for (std::int32_t level = 1; level <= kDarkStorageLevels; ++level) {
        SRectList hits;
        if (robot._IsSubSceneMatched(Tamsel::String("storage_darkelixir_") + std::to_string(level).c_str(), hits))
            storages.insert(storages.end(), hits.begin(), hits.end());
    }
    GameScene::MergeRects(storages);
    cv::Point target;
    if (storages.size() == 1) {
        target = {storages.front().Center().x, storages.front().bottom + kBelowDarkStorage};
    } else {
        const CombatMapInfo::PositionList known = robot.combatMap.GetBuildingPositions(Ravelin::eDarkElixirStorage, 0);
        if (known.empty())
            return;
        target = {known.front().width, known.front().height};
    }
    for (std::int32_t cast = 0; cast < kMostLightnings; ++cast) {
        cv::Point card;
        if (!FirstHitCentre(robot, "combat_icon_lightning", card))
            break;
        if (!ClickAndCarryOn(robot, card, 1, kClickPauseMs) || !ClickAndCarryOn(robot, target, 1, kClickPauseMs) ||
            !WaitAndCarryOn(robot, kAfterCastMs))
            return;
    }
    WaitAndCarryOn(robot, kAfterCastMs);
}
