#pragma once

#include "assistant/recognition/GameScene.h"
#include "assistant/robot/IState.h"
#include "assistant/settings/CombatMapInfo.h"
#include "assistant/states/ScreenAbsence.h"
#include "engine/core/STLAllocator.h"
#include "engine/system/TickTimer.h"
#include "records/SDropPoint.h"
#include "records/SettingsRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

// One attack on the base the search accepted. The entry asks the server how to attack it (the
// sides to attack, or one drop point per collector), reads the troop bar, sizes the troops' drop
// policies and measures how far each drop point may move towards the red line. Every tick then
// runs the fight routine of the search's kind, batch by batch, until the end screen comes, a
// leave-early rule ends the attack or five minutes are up. A battle that the game does not show
// (a dialog sent the game back to the village) is left for the state of the screen shown.
//
// The routines live in several files: the state itself (StateGameCombat.cpp), the troop bar
// (StateGameCombatTroopBar.cpp), the deploy area (StateGameCombatDeployArea.cpp), the drop schemes
// (StateGameCombatDrops.cpp), the fight routines (StateGameCombatFight.cpp) and the look for the
// battle on every frame (StateGameCombatOnScreen.cpp). The attack's record is public: the routines
// of every file and the tests work on it.
class StateGameCombat : public IState {
public:
    // One kind on the troop bar.
    struct STroopDropInfo {
        std::int32_t x = 0; // the centre of its card: a tap there selects the kind
        std::int32_t y = 0;
        std::int32_t priority = 99; // lower drops first
        std::int32_t count = 1;     // as read above the card, when it was read

        bool operator==(const STroopDropInfo&) const = default;
    };
    // One kind of spell the attack may cast: rage or healing.
    struct SSpellDropInfo {
        std::int32_t available = 0;    // as read on its card at the entry
        std::int32_t casts = 0;        // cast in this attack
        std::int32_t maxCasts = 0;     // the drop setting's most (ordinary attack)
        std::int32_t lastCastTime = 0; // milliseconds into the attack
        std::int32_t targetX = 0;      // where it was cast last
        std::int32_t targetY = 0;
        std::int32_t cardX = 0;
        std::int32_t cardY = 0;
        std::array<bool, 3> batchFlags{}; // the snipe's batches 1 to 3 ask for it

        bool operator==(const SSpellDropInfo&) const = default;
    };
    enum ESpell { eRage, eHealing };

    using TroopMap = Tamsel::Map<Tamsel::String, STroopDropInfo>;
    using TroopOrder = Tamsel::Vector<std::pair<Tamsel::String, STroopDropInfo>>;

    EGameState GetStateId() const override { return eGameCombat; }
    void OnEnter(Robot& robot) override;
    void OnLeave(Robot& robot) override;
    void DoState(std::int32_t elapsedMs, Robot& robot) override;
    void OnFrame(Robot& robot) override;

    // Uses the heroes' abilities, surrenders a battle still on and leaves the end screen for the
    // village. False when the end screen has not come (yet).
    bool _HandleEnd(Robot& robot);
    // For the fight routines, at the start of their tick: true when the attack was just ended (or
    // the game restarted) and the routine must do nothing more in this tick.
    bool _CheckLeaveCombatInAdvance(std::int32_t elapsedMs, Robot& robot);
    // The loot the battle still offers; 0 for a figure that cannot be read.
    void _RecogAvailableLoots(Robot& robot, std::int32_t& gold, std::int32_t& elixir, std::int32_t& darkElixir);
    // Looks for a star every 350 ms for about `milliseconds`.
    bool _WaitForStar(Robot& robot, std::int32_t milliseconds, bool waitFirst);

    // The troop bar (StateGameCombatTroopBar.cpp): rebuilds `_availableTroops` and `_troopOrder`
    // from the screenshot, with `readCounts` also the counts. The number of kinds listed.
    std::int32_t _FindAvailableTroops(Robot& robot, bool readCounts);
    // Whether one of the castle icon's hits sits on the clan castle's card (its light-blue band);
    // `index` is set to that hit.
    bool _FindCastleCard(Robot& robot, const SRectList& hits, std::size_t& index);
    // Whether the kind's card stands at its place on the bar of the current screenshot.
    bool _CardShows(Robot& robot, const Tamsel::String& name, const STroopDropInfo& card);
    // The number above a card, without its leading "x", modulo `modulus`.
    std::int32_t _RecogTroopCount(Robot& robot, const SRect& area, std::int32_t modulus);

    // The deploy area (StateGameCombatDeployArea.cpp): how many steps each drop point of this
    // attack may move inward and stay short of the red line, a tomb or a camp.
    void _MarkDeployArea(Robot& robot);

    // The drop schemes (StateGameCombatDrops.cpp), one call per batch.
    void _DropSchemeDefault(Robot& robot, float ratio);
    void _DropSchemePerCollector(Robot& robot);
    // The whole attack of a search for fewer trophies: one unit down, then give up.
    void _FightForKeepCupsBelow(Robot& robot);

    // The town-hall snipe's schemes (StateGameCombatSnipe.cpp): the numbers a planned batch names,
    // next to the town hall, with substitutes for kinds the bar lacks; and whatever the policies
    // still allow there. Both stop at a star.
    void _DropSchemeETH_Customize(Robot& robot, const Ravelin::SETHBatch& batch);
    void _DropSchemeETH_Border(Robot& robot, float ratio, bool stopAtStar);

    // The spells (StateGameCombatSpells.cpp): rage and healing where the battle moves, or next to
    // the town hall before the snipe's later batches; lightning on the dark elixir storage.
    void _DropRageHealing_Initialize(Robot& robot);
    void _DropRageHealing_Initialize_ETH_Customize(Robot& robot);
    void _DropRageHealing_CheckAndDrop(Robot& robot);
    void _DropRageHealing_CheckAndDrop_ETH_Customize(Robot& robot);
    void _DropLightningOnDarkElixir(Robot& robot);

    // The fight routines (StateGameCombatFight.cpp): of the searches for loot and town-hall
    // level, and of the town-hall snipe.
    void _FightForRes_THL_ETH(std::int32_t elapsedMs, Robot& robot);
    void _FightForETH_Customize(std::int32_t elapsedMs, Robot& robot);

    // The attack's record.
    Tamsel::STickTimer _batchTimer;
    std::int32_t _batch = 0;
    std::int32_t _leaveAttempts = 0;
    // The battle button in its end-battle form or the one-star mark has been seen.
    bool _starGained = false;
    Tamsel::STickTimer _endTimer;
    // The leave-early countdown's start (0: none runs) and the last resource check, on the
    // performance clock.
    std::int64_t _leaveCountdownStart = 0;
    std::int64_t _lastLeaveCheck = 0;
    std::int64_t _combatStartTime = 0;
    // The deploy-point groups to attack, in order.
    Tamsel::Vector<std::int32_t> _deploySides;
    // The town hall outside the walls alone is attacked.
    bool _ethCustomize = false;
    // One drop point per collector, from the server.
    Ravelin::DropPointList _serverDropPoints;
    Tamsel::STickTimer _lowLootTimer;
    Ravelin::SCombatDropSetting _dropSetting;
    CombatMapInfo::CountByName _troopCounts;
    TroopMap _availableTroops;
    TroopOrder _troopOrder;
    // `_serverDropPoints` are attacked rather than `_deploySides`.
    bool _usePerCollector = false;
    std::array<SSpellDropInfo, 2> _spells{};
    // The previous look at the battlefield, blurred, for the spells' motion test.
    GameScenePtr _lastCombatScene;
    Tamsel::STickTimer _spellTimer;
    bool _spellsStopped = false;
    std::int32_t _ethSpellStep = 0;
    // 0 batch 1 due, 1 and 2 waiting for batches 2 and 3, 3 the border batches, 4 won or ended,
    // 5 given up.
    std::int32_t _ethPhase = 0;

private:
    // The battle on the screen (StateGameCombatOnScreen.cpp): whether the frame shows a mark of it,
    // its buttons, its loot panel, its end screen or a card of its troop bar.
    static bool _BattleShows(Robot& robot);
    // Three frames over three seconds without a mark of the battle, taken after the entry (an older
    // frame shows the search) and after the last tap: the clouds before the battle are shorter.
    ScreenAbsence _battleWatch{3, 3000};

    // The entry's steps. False when the robot stopped (or another state was asked for) meanwhile.
    bool _TakeDropScheme(Robot& robot, std::int32_t& sides);
    void _ChooseDropSetting(Robot& robot);
    void _PrepareTroops(Robot& robot, std::int32_t sides);

    bool _LeaveOnLowLoot(std::int32_t elapsedMs, Robot& robot);
    bool _LeaveWithoutGain(Robot& robot);
    // The battle is still on: its give-up or end-battle button shows.
    bool _BattleRunning(Robot& robot);

    // One kind's turn on a group: its card tapped, then sub-groups as its policy allows up to its
    // most per side times `ratio`, each followed by a pause of `pauseFrom` to `pauseTo` ms. The
    // troops dropped; none when the robot stopped.
    struct SKindTurn {
        float ratio = 1.0f;
        bool moveInward = false;
        std::int32_t pauseFrom = 0;
        std::int32_t pauseTo = 0;
    };
    std::optional<std::int32_t> _DropKindOnGroup(Robot& robot, const std::pair<Tamsel::String, STroopDropInfo>& kind,
                                                 CombatMapInfo::STroopDropPolicy& policy,
                                                 const CombatMapInfo::SDeployPointGroup& group, const SKindTurn& turn);
    // The kind's policy; none (logged) when the tuning has none for it.
    static CombatMapInfo::STroopDropPolicy* _PolicyOf(Robot& robot, const Tamsel::String& name);
    // The kind's policy when it lets the kind go in this batch, now; else none.
    CombatMapInfo::STroopDropPolicy* _ReadyPolicy(Robot& robot, const Tamsel::String& name);
    // A hero once down is on the field: its card leaves the bar's lists for this batch.
    void _TakeOffBar(std::size_t orderIndex);
    // Reads a spell's card: its centre and the count above it.
    bool _ReadSpellCard(Robot& robot, ESpell spell);
    // The end-battle button shows from the start of a battle in its give-up form's place; only after
    // this many batches does it tell of a star.
    static constexpr std::int32_t kAbortMeansStarAfterBatch = 20;
    // A star: the end-battle button (when `abortCounts`) or the one-star mark. True when it was just
    // seen.
    bool _StarSeenNow(Robot& robot, bool abortCounts);
    // The snipe ends early: the village goes back to the normal queues.
    void _EarlyExit(Robot& robot);
    // Leaves a snipe that was won (after the early exit when `early`).
    void _LeaveSnipeWon(Robot& robot, bool early);

    // Taps N troops on the picked points; false when the robot stopped meanwhile.
    bool _DropOnPoints(Robot& robot, const Ravelin::DropPointList& points, std::int32_t troops, bool moveInward);
    // Taps a kind's card once a screenshot taken after the last tap shows it at its place; false when
    // it was not tapped (the card has gone or moved, no such screenshot came, or the robot stopped).
    bool _SelectCard(Robot& robot, const Tamsel::String& name, const STroopDropInfo& card);
    // Milliseconds since the attack started.
    std::int32_t _CombatTimeMs() const;
    // Ends a batch: leaves for the village when the end screen shows, and counts the batch.
    void _EndBatch(Robot& robot);
};
