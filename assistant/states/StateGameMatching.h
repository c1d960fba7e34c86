#pragma once

#include "assistant/recognition/GameScene.h"
#include "assistant/robot/IState.h"
#include "assistant/states/LootPanel.h"
#include "assistant/states/ScreenAbsence.h"
#include "engine/system/TickTimer.h"

#include <opencv2/core/types.hpp>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>

// The search for a base to attack. The entry opens the game's search from the village; then every
// 500 ms the state looks for the next opponent's base, judges it against the player's conditions
// (the loot it offers, its town hall's level, a town hall outside the walls) and attacks it, skips
// to the next one, or ends the search. It leaves in the robot what the attack needs: why the base
// was chosen, the loot it offers, its owner's activity and the analysed base. A search that the game
// no longer shows (a dialog sent the game back to the village) is left for the state of the screen
// shown.
class StateGameMatching : public IState {
public:
    StateGameMatching();
    ~StateGameMatching() override;

    EGameState GetStateId() const override { return eGameMatching; }
    void OnEnter(Robot& robot) override;
    void OnLeave(Robot& robot) override;
    void DoState(std::int32_t elapsedMs, Robot& robot) override;
    // Leaves for the state of the screen shown when the search's screens have gone; after "next",
    // watches every frame taken since the tap for the game leaving the base passed over.
    void OnFrame(Robot& robot) override;

    // Forgets what was judged of the last base: its texts, its buildings in the combat map and which
    // of its analyses have run.
    void _StartNewBase(Robot& robot);
    // The one-line description of the match conditions, rebuilt from the settings.
    void _DescribeConditions(Robot& robot);
    // The trophies the base offers, into the robot's target.
    void _RecogLootTrophies(Robot& robot);

    // The conditions: each is true when the base meets it.
    bool _MatchResources(Robot& robot);
    bool _MatchTownHallLevel(Robot& robot);
    bool _MatchTownHallOutside(Robot& robot);

    // The base analysis: what it finds goes into the robot's combat map.
    void _RecogTownHall(Robot& robot);
    void _RecogResourceBuildings(Robot& robot);
    bool _CheckDarkElixirStorage(Robot& robot, bool checkFullness);
    // 0 active, 1 inactive, 2 newly inactive.
    std::int32_t _CheckDeadFish(Robot& robot);
    bool _CalculateAverageBorderDistanceInActive(Robot& robot, float limit);
    // True when the defences' weighted value stays within the limit.
    bool _CheckDefense(Robot& robot, std::int32_t limit, bool dropKing, bool dropQueen);
    bool _IsWizard6(Robot& robot, const SRect& hit);
    bool _IsWizard7(Robot& robot, const SRect& hit);
    void _RecogWalls(Robot& robot);
    // The heroes the attack of that kind (1 resources, 16 town-hall level) drops.
    void _HeroesInDropSetting(Robot& robot, std::int32_t kind, bool& dropKing, bool& dropQueen);

    const std::string& ConditionsText() const { return _conditionsText; }
    const std::string& SkipText() const { return _skipText; }
    std::string ResultText() const { return _resultText.str(); }

private:
    // Which condition the annotation of a matched base shows.
    enum class EDrawnKind { eResources, eTownHallLevel, eTownHallOutside };
    // What the current screenshot shows of the next base.
    enum class EBaseShown { eNone, eLootRead, eLootUnreadable };

    // The entry after the attack panel's search button showed; false when it ended the search.
    bool _StartSearch(Robot& robot, const SRect& searchButton);
    // A new base is shown on a screenshot taken after the last input, with its buttons and, after
    // "next", once the game was seen leaving the base passed over; its loot read, or its loot panel
    // shown with a figure unreadable on as many fresh screenshots in a row as make a frozen game. The
    // next button's hits are kept.
    EBaseShown _LookForBase(Robot& robot, SRectList& nextButton);
    // The clouds between two bases may show the result screen's buttons too, however long the game
    // looks for an opponent; only a base has the loot panel. A data table from before the panel's
    // gold icon cannot tell them apart: every result screen is then taken for a base's, as it was
    // before the icon.
    bool _IsLootPanelShown(Robot& robot);
    void _WaitForResult(Robot& robot);
    // The restart's screens are no sign that the game left the search: the watch ends first.
    void _RestartGame(Robot& robot, bool saveScreenshot);
    // The search's own screens (StateGameMatchingOnScreen.cpp): a base, or the clouds between two bases
    // however long the game looks for an opponent, or never clear (the white-screen time-out's).
    static bool _SearchShows(Robot& robot);
    // The screens the search's start taps on to begin it: the attack panel's search button, and the
    // shield's dialog. Until the game has been seen without them it may not have taken the tap yet.
    static bool _SearchStartShows(Robot& robot);
    // Judges the base on screen; true when it meets a condition.
    bool _EvaluateBase(Robot& robot, EDrawnKind& drawn, cv::Point& townHall);
    // Attacks the judged base, stops for the player or passes over it; false when the tick ends
    // without the base's screenshot.
    bool _Decide(Robot& robot, bool matched, const SRect& nextButton, Tamsel::String& weights);
    // The base is passed over; false when the tick ends without its screenshot.
    bool _PassOver(Robot& robot, const SRect& nextButton);
    void _SaveScreenshot(Robot& robot, bool matched, EDrawnKind drawn, const cv::Point& townHall,
                         const Tamsel::String& weights);
    // The player's trophies lie in the town-hall search's range and the base offers at least the
    // trophies asked for (0: any).
    bool _TrophiesAllow(Robot& robot, std::int32_t low, std::int32_t high, std::int32_t leastOffered,
                        const char* outOfRange);
    // The town hall's level by its templates and the first hit; false when none shows.
    bool _FindTownHall(Robot& robot, std::int32_t& level, SRect& hit);
    void _AddTownHall(Robot& robot, std::int32_t level, const cv::Point& centre, std::int32_t borderDistance);
    // The same loot read this many times in a row is a game frozen on one base.
    static constexpr std::int32_t kFrozenLootReadings = 3;
    // Counts a reading equal to the previous one with no sign of the game's life between; true at the
    // last of kFrozenLootReadings in a row.
    bool _IsFrozenLoot(Robot& robot, const SLootReading& reading);
    bool _IsWizard(Robot& robot, const SRect& hit, const cv::Vec3i& colour, const char* name);
    void _DrawCount(std::int32_t count, const cv::Point& at);

    Tamsel::STickTimer _tickTimer;
    // Begun once the search has started: three frames over three seconds that show none of its
    // screens, taken after the last tap and once the game has left the screen of the search's start,
    // end it.
    ScreenAbsence _searchWatch{3, 3000};
    std::int32_t _waitTicks = 0;
    std::int32_t _searchCount = 0;
    float _discount = 1.0f;
    std::ostringstream _resultText;
    GameScenePtr _sceneCopy;
    std::string _conditionsText;
    std::string _skipText;
    bool _lastWasTrophyDrop = false;
    bool _collectorsRecognised = false;
    bool _darkStorageJudged = false;
    std::int32_t _searchCost = 0;
    bool _defenseJudged = false;
    // "next" was tapped and no frame since has shown the game without the base passed over: the game
    // takes the tap in its own time, and until it does the result on screen is that base. Frames
    // taken since the tap that showed the base passed over still, with the loot it was passed over with.
    bool _leavingBase = false;
    SLootReading _passedOverLoot;
    std::int32_t _framesOfBasePassedOver = 0;
    // Fresh screenshots in a row that showed the result screen with a loot figure unreadable, and the
    // number of the last of them.
    std::int32_t _unreadableLootFrames = 0;
    std::uint64_t _lastUnreadableLootFrame = 0;
    // The data table's lack of the loot panel's gold icon has been logged.
    bool _lootPanelIconMissingSaid = false;
    // The loot panel's last reading, how often in a row it read the same, and the robot's count of
    // the game's signs of life then. Kept across searches, so that a game frozen on one base is noticed
    // however often the search is started anew; forgotten once the game answers a "next" tap.
    std::optional<SLootReading> _lastLoot;
    std::int32_t _sameLootCount = 0;
    std::uint32_t _lifeSignsAtLastLoot = 0;
};
