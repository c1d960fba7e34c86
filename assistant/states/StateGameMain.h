#pragma once

#include "assistant/robot/IState.h"
#include "engine/system/TickTimer.h"
#include "records/SettingsRecords.h"

#include <opencv2/core/types.hpp>

#include <cstdint>
#include <optional>
#include <vector>

struct SArmyFlags;

// What a village step asks first when what its tap should bring does not show on a screenshot taken
// after the tap: whether another state's screen shows instead (a raid, the emulator's launcher ...),
// which the robot then goes to with a warning, leaving the village (LeaveForAnotherStatesScreen). True
// when the step ends there and counts nothing against the game; only a village that shows and did not
// do what the tap asked is counted.
bool LeftTheVillageForAnotherState(Robot& robot, const char* absent);

// The player's own village. The entry checks the screen (zoom, trophies, the game's language,
// storages) and reads the village; then every tick runs the village's routines whose turn or timer
// has come, in a fixed order. An army left unused by the last raid goes straight back to the search.
class StateGameMain : public IState {
public:
    StateGameMain();

    EGameState GetStateId() const override { return eGameMain; }
    void OnEnter(Robot& robot) override;
    void OnLeave(Robot& robot) override;
    void DoState(std::int32_t elapsedMs, Robot& robot) override;

    // Collects the resources shown on the village; always false.
    bool _HandleGather(Robot& robot);
    // Answers the clan's join request shown in the open chat as the player's settings say.
    void _HandleJoinClanRequest(Robot& robot);
    // Asks the clan for reinforcements from the open training panel; always false.
    bool _HandleRequireReinforce(Robot& robot);
    // Counts a training panel that did not open in a village that shows; the fifth in a row restarts
    // the emulator.
    void _HandleTrainAbnormal(Robot& robot);
    // Compares the storages with the last reading; five equal readings in a row restart the emulator.
    void _CheckBSDead(Robot& robot);

    // Opens the training panel and tells whether the army is ready to search: the camp is full or
    // filled to the player's start-match share. Unless `checkOnly`, walks through the available
    // training buildings and queues each one's rest unit; with `returnWhenFull` a full camp ends the
    // visit at once. The panel is closed again.
    bool _HandleTraining(Robot& robot, bool returnWhenFull, bool checkOnly);
    // Sets the queues up for a search: in every training building with special units the queue is
    // cleared, the special units are queued `withSpecial`, and the rest unit is queued again. True
    // when it ran to its end; `campFull` then tells whether a building's page showed the camp full.
    bool _PrepareMatching(Robot& robot, bool& campFull, bool withSpecial);
    // Boosts the player's picked training buildings, and those of the recommended layout, while the
    // local time lies in one of the player's boost periods.
    void _HandleBoost(Robot& robot);
    // Taps the building and boosts it for gems; true when the caller's list ends here (no gems left,
    // or nothing stands on a layout cell).
    bool _CheckAndBoostOneBuilding(Robot& robot, const cv::Point& point, bool layout);
    // Reads the town hall's level and, as the player wants, rearms the traps and reloads the x-bows
    // and inferno towers from the town hall.
    void _HandleRepair(Robot& robot);

    // Opens the chat and gives troops to the requests there as the player's donation rules say: at
    // most six visits to a request; always false.
    bool _HandleDonate(Robot& robot);

    // The outcome of one building's upgrade dialog.
    enum EUpgradeResult : std::int32_t {
        eUpgraded = 0,
        eNoConfirmDialog = 1,
        eGoldNeedsGems = 2,
        eGoldBelowReserve = 3,
        eElixirNeedsGems = 4,
        eElixirBelowReserve = 5,
        eDarkElixirNeedsGems = 6,
        eDarkElixirBelowReserve = 7,
        // The dialog showed a cost that could not be read: nothing is bought blind.
        eCostUnreadable = 8,
    };
    // Spends resources on the picked buildings and on walls, in the order the player chose, keeping
    // the reserves and idle builders asked for, and reports what was spent.
    void _HandleUpgradeWallBuildings(Robot& robot);
    void _HandleUpgradeBuildings(Robot& robot);
    // Taps the building's Upgrade button and confirms the dialog when its cost keeps the reserve. On
    // eUpgraded the cost is added to what was spent in its currency and a builder is taken.
    EUpgradeResult _CheckAndUpgradeOneBuilding(Robot& robot, const cv::Point& upgradeButton, std::int32_t& goldSpent,
                                               std::int32_t& elixirSpent, std::int32_t& darkElixirSpent,
                                               std::int32_t& freeBuilders);
    void _HandleUpgradeWall(Robot& robot);

private:
    // What one firing of the training timer asks of the training routines.
    struct STrainingFiring {
        // Set: this firing only reconfigures the queues, with the special units or without them.
        std::optional<bool> prepareWithSpecial;
        // Otherwise: train, returning as soon as the camp is full, or only look at the camp.
        bool returnWhenFull = true;
        bool checkOnly = true;
    };

    // False when the entry ended with another state requested (or the robot stopped).
    bool _CheckScreenOnEntry(Robot& robot);
    void _ReadTrophies(Robot& robot);
    bool _CheckLanguage(Robot& robot);
    void _ArmTimers();
    // Whether the boost and the upgrade routines are due: a feature just switched on, or their
    // time has come. Taking the turn restarts the time.
    bool _TakeBoostTurn(Robot& robot, std::int64_t nowMs);
    bool _TakeUpgradeTurn(Robot& robot, std::int64_t nowMs);
    // Counts the training timer's firing and tells what it asks for; the first firing after an
    // entry takes the queue flags that the search and the raid left.
    STrainingFiring _NextTrainingFiring(SArmyFlags& flags);
    void _TrainingStep(Robot& robot);

    // The open training panel: the centre of its identifying mark, from which its points are
    // taken, and the elixir and dark elixir before it was opened.
    struct STrainingPanel {
        cv::Point origin;
        std::int32_t elixir = 0;
        std::int32_t darkElixir = 0;
    };
    // Opens the panel; none when it did not open (counted) or training is off.
    std::optional<STrainingPanel> _OpenTrainingPanel(Robot& robot, bool preparing);
    // False when the robot stopped meanwhile.
    static bool _CloseTrainingPanel(Robot& robot, const STrainingPanel& panel);
    // Adds what the visit to the panel cost to the robot's statistics.
    static void _CountTrainingSpent(Robot& robot, const STrainingPanel& panel);
    // Boosts the buildings in turn until one ends the list; false when the whole run ends (the robot
    // stopped, or the period is over).
    bool _BoostInTurn(Robot& robot, const std::vector<cv::Point>& buildings, bool layout,
                      const Ravelin::SBoostPeriodInfo& period);

    // What the building part of an upgrade run spent, by currency.
    struct SUpgradeSpent {
        std::int32_t gold = 0;
        std::int32_t elixir = 0;
        std::int32_t darkElixir = 0;
    };
    // The picked buildings and the layout column, while builders beyond the reserve are left and the
    // robot works.
    void _UpgradeBuildingsInTurn(Robot& robot, SUpgradeSpent& spent);
    // The selected building's Upgrade button and dialog; false when the robot stopped.
    bool _UpgradeSelectedBuilding(Robot& robot, SUpgradeSpent& spent);

    bool _active = false;
    std::int32_t _languageMisses = 0;
    // Failures to open the training panel since it last opened.
    std::int32_t _trainAbnormalCount = 0;
    bool _firstTrainingTick = false;
    // Equal storage readings in a row.
    std::int32_t _sameStoragesCount = 0;
    // Firings of the training timer since the entry.
    std::int32_t _trainingTicks = 0;
    std::int32_t _lastGold = 0;
    std::int32_t _lastElixir = 0;
    std::int32_t _lastDarkElixir = 0;
    // Whether each currency still sufficed in the current upgrade run.
    bool _canUsedGold = true;
    bool _canUsedElixir = true;
    bool _canUsedDarkElixir = true;
    Tamsel::STickTimer _gatherTimer;
    Tamsel::STickTimer _donateTimer;
    Tamsel::STickTimer _trainingTimer;
    Tamsel::STickTimer _bsCheckTimer;
    Tamsel::STickTimer _repairTimer;
    // The boost and upgrade runs, on the engine's performance clock.
    std::int64_t _lastBoostTime;
    std::int64_t _lastUpgradeTime;
};
