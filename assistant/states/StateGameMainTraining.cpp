// The village state's work in the training panel: whether the army is ready to search, a training
// pass through every available building, and the reconfiguration of the queues before a search.
#include "assistant/states/StateGameMain.h"

#include "assistant/robot/Robot.h"
#include "assistant/settings/ApplicationServices.h"
#include "assistant/states/StateSteps.h"
#include "assistant/states/TrainingRules.h"
#include "engine/log/Logging.h"

#include <algorithm>
#include <functional>

namespace {

// Below the robot's shortest pause: each click is followed by a random pause of 40 to 89 ms.
constexpr std::int32_t kRandomPause = 0;
constexpr std::int32_t kChatClosedBeforeTrainingMs = 2000;
constexpr std::int32_t kAfterPanelButtonMs = 1500;
constexpr std::int32_t kAfterPanelClosedMs = 1500;
constexpr std::int32_t kAfterFirstArrowMs = 1000;
constexpr std::int32_t kAfterArrowMs = 800;
constexpr std::int32_t kClearPressMs = 3000;
constexpr std::int32_t kAfterClearPressMs = 100;
constexpr std::int32_t kMostSpecialUnits = 75;
constexpr std::uint32_t kElixirAndDarkElixir = 0x02 | 0x04;
constexpr std::int32_t kEnglish = 1;

// Points of the open panel, from the centre of its identifying mark.
const cv::Point kCloseButton(535, -405);
const cv::Point kNextBuildingArrow(570, -215);
constexpr const char* kNextBuilding = "Showing the next training building";

// A barracks queue whose cancel buttons are not recognised: its places from the front leftwards,
// each marked red on one row while it holds units, and the point that empties the front place.
constexpr int kQueueRow = 166;
constexpr int kQueueFront = 462;
constexpr int kQueuePitch = 70;
constexpr int kQueuePlaces = 5;
constexpr int kProbeWidth = 10;
constexpr int kRedProbesForAPlace = 5;
const cv::Point kQueueFrontPress(467, 166);

// What a visit to the panel may spend, or win back by cancelling, as the statistics count it.
constexpr std::int64_t kMostElixirRefund = -100000;
constexpr std::int64_t kMostElixirSpent = 100000;
constexpr std::int64_t kMostDarkElixirRefund = -1000;
constexpr std::int64_t kMostDarkElixirSpent = 3000;

cv::Point SlotPoint(cv::Point origin, std::int32_t unit)
{
    return unit <= 5 ? origin + cv::Point(65 + 100 * (unit - 1), -200) : origin + cv::Point(65 + 100 * (unit - 6), -100);
}

bool IsBarracks(ETrainingKind kind)
{
    return kind == ETrainingKind::eBarracks || kind == ETrainingKind::eDarkBarracks;
}

// A page of the panel: the building it shows and the key of its entry in the training settings.
struct STrainingPage {
    ETrainingKind kind;
    std::int32_t key;
    bool active;
};

// Tells the pages of one walk apart. Barracks and dark barracks take the keys of their kind in the
// order they are met, whether they train now or not; the settings have four and two of them.
class PageIdentifier {
public:
    std::optional<STrainingPage> Identify(Robot& robot)
    {
        if (robot.IsSubSceneMatched("train_barbarian"))
            return Numbered(ETrainingKind::eBarracks, m_barracks++, 0, 3, true);
        if (robot.IsSubSceneMatched("train_barbarian_gray"))
            return Numbered(ETrainingKind::eBarracks, m_barracks++, 0, 3, false);
        if (robot.IsSubSceneMatched("train_minion"))
            return Numbered(ETrainingKind::eDarkBarracks, m_darkBarracks++, 4, 5, true);
        if (robot.IsSubSceneMatched("train_minion_gray"))
            return Numbered(ETrainingKind::eDarkBarracks, m_darkBarracks++, 4, 5, false);
        if (robot.IsSubSceneMatched("train_lightning"))
            return STrainingPage{ETrainingKind::eSpellFactory, 9, true};
        if (robot.IsSubSceneMatched("train_poison"))
            return STrainingPage{ETrainingKind::eDarkSpellFactory, 10, true};
        return std::nullopt;
    }

private:
    static std::optional<STrainingPage> Numbered(ETrainingKind kind, std::int32_t met, std::int32_t firstKey,
                                                 std::int32_t lastKey, bool active)
    {
        if (firstKey + met > lastKey)
            return std::nullopt;
        return STrainingPage{kind, firstKey + met, active};
    }

    std::int32_t m_barracks = 0;
    std::int32_t m_darkBarracks = 0;
};

Ravelin::SMillitryTrainingInfo TrainingInfo(const Robot& robot, std::int32_t key)
{
    const auto& infos = robot.settings.training.trainingInfoes;
    const auto found = infos.find(key);
    return found == infos.end() ? Ravelin::SMillitryTrainingInfo() : found->second;
}

// Queues the unit of the page by the action; false when the robot stopped meanwhile.
bool QueueUnit(Robot& robot, cv::Point origin, ETrainingKind kind, std::int32_t unit, const SQueueAction& action)
{
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, TrainingUnitName(kind, unit));
    if (!IsTrainingUnit(unit))
        return true;
    if (action.pressMs > 0)
        robot.Press(SlotPoint(origin, unit), action.pressMs);
    else if (action.clicks > 0)
        robot.Click(SlotPoint(origin, unit), action.clicks, kRandomPause);
    return robot.IsWorking();
}

// The panel's training buildings that can train now; none (after a warning and a blank click, which
// closes the panel) when there are none.
std::optional<std::int32_t> CountAvailableBuildings(Robot& robot)
{
    SRectList hits;
    std::int32_t available = 0;
    if (robot._IsSubSceneMatched("train_unit_barracks", hits))
        available += static_cast<std::int32_t>(hits.size());
    if (robot._IsSubSceneMatched("train_unit_spell", hits))
        available += static_cast<std::int32_t>(hits.size());
    if (robot._IsSubSceneMatched("train_uint_unavaliable", hits)) {
        available -= static_cast<std::int32_t>(hits.size());
        if (available <= 0) {
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Total available training buildings: " << available);
            robot.ClickBlank();
            return std::nullopt;
        }
    }
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Total available training buildings: " << available);
    return available;
}

// Shows the buildings one after the other and hands each page to the handler, which returns false
// to leave the walk. False when the robot stopped meanwhile.
bool WalkBuildings(Robot& robot, cv::Point origin, std::int32_t buildings, const std::function<bool()>& handlePage)
{
    const cv::Point arrow = origin + kNextBuildingArrow;
    if (!ClickAndCarryOn(robot, arrow, 1, kClickPauseMs) || !WaitAndLook(robot, kAfterFirstArrowMs, kNextBuilding))
        return false;
    for (std::int32_t page = 1; page <= buildings; ++page) {
        if (!handlePage())
            return robot.IsWorking();
        if (page < buildings &&
            (!ClickAndCarryOn(robot, arrow, 1, kClickPauseMs) || !WaitAndLook(robot, kAfterArrowMs, kNextBuilding)))
            return false;
    }
    return true;
}

// The places of a barracks queue that hold units, by their red marks.
std::int32_t CountQueuedPlaces(Robot& robot)
{
    std::int32_t queued = 0;
    for (int place = 0; place < kQueuePlaces; ++place) {
        int red = 0;
        for (int dx = 0; dx < kProbeWidth; ++dx) {
            int r = 0;
            int g = 0;
            int b = 0;
            if (robot.GetPixelRGB({kQueueFront - kQueuePitch * place + dx, kQueueRow}, r, g, b) && r > 190 && g < 30 &&
                b < 30 && std::abs(g - b) < 20)
                ++red;
        }
        if (red >= kRedProbesForAPlace)
            ++queued;
    }
    return queued;
}

// Empties the barracks queue but for `keep` places, by the front place's cancel button or, where
// none is recognised, by a long press on the front place. False when the robot stopped meanwhile.
bool ClearQueue(Robot& robot, std::int32_t keep)
{
    SRectList cancels;
    cv::Point press = kQueueFrontPress;
    std::int32_t places = 0;
    if (robot._IsSubSceneMatched("train_cancel", cancels)) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Clear current queue...");
        press = cancels.back().Center();
        places = static_cast<std::int32_t>(cancels.size());
    } else {
        places = CountQueuedPlaces(robot);
        if (places == 0)
            return true;
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Clear current queue...");
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "Got reinforcement when reconfigure training: " << places);
    }
    for (std::int32_t i = 0; i < places - keep; ++i) {
        robot.Press(press, kClearPressMs);
        if (!WaitAndLook(robot, kAfterClearPressMs, "Clearing a training queue"))
            return false;
    }
    return true;
}

// Whether the troop count shows the army filling the player's start-match share of the camp.
bool ReachesStartMatchForce(Robot& robot)
{
    const std::optional<float> fraction = StartMatchFraction(robot.settings.training.startMatchForce);
    if (!fraction)
        return false;
    const ApplicationServices* app = ApplicationServices::getSingletonPtr();
    const bool english = app && app->gameLanguage.load() == kEnglish;
    const Tamsel::String text =
        robot.RecognitionForce(english ? "training_troop_count_eng" : "training_troop_count", false);
    if (!ReachesStartMatchFill(std::string_view(text.data(), text.size()), *fraction))
        return false;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, text);
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Reach start match force...");
    return true;
}

} // namespace

std::optional<StateGameMain::STrainingPanel> StateGameMain::_OpenTrainingPanel(Robot& robot, bool preparing)
{
    if (!robot.settings.trainningTroops) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Do NOT train troops...");
        return std::nullopt;
    }
    if (!AwaitFrameAfterInput(robot, "Training"))
        return std::nullopt;
    cv::Point point;
    if (FirstHitCentre(robot, "chat_button_collap", point) &&
        (!ClickAndCarryOn(robot, point, 1, kClickPauseMs) ||
         !WaitAndLook(robot, kChatClosedBeforeTrainingMs, "Closing the chat before training")))
        return std::nullopt;
    if (preparing)
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Reconfig training queue...");
    if (!FirstHitCentre(robot, "train_ui_button", point)) {
        if (!LeftTheVillageForAnotherState(robot, "The training button"))
            _HandleTrainAbnormal(robot);
        return std::nullopt;
    }
    if (preparing)
        _trainAbnormalCount = 0;
    robot._RecogMyResources(kElixirAndDarkElixir);
    STrainingPanel panel;
    panel.elixir = robot.elixir;
    panel.darkElixir = robot.darkElixir;
    if (!ClickAndCarryOn(robot, point, 1, kClickPauseMs) || !robot.Wait(kAfterPanelButtonMs))
        return std::nullopt;
    const bool opened = ShowsAfterInput(robot, "Opening the training panel",
                                        [&] { return FirstHitCentre(robot, "train_ui_identify", panel.origin); });
    if (!robot.IsWorking() || (!opened && LeftTheVillageForAnotherState(robot, "The training panel")))
        return std::nullopt;
    if (!opened) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Open Training Panel failed!");
        if (!preparing)
            _HandleTrainAbnormal(robot);
        if (robot.IsWorking())
            robot.ClickBlank();
        return std::nullopt;
    }
    if (!preparing)
        _trainAbnormalCount = 0;
    _HandleRequireReinforce(robot);
    if (!robot.IsWorking())
        return std::nullopt;
    return panel;
}

bool StateGameMain::_CloseTrainingPanel(Robot& robot, const STrainingPanel& panel)
{
    return ClickAndCarryOn(robot, panel.origin + kCloseButton, 1, kClickPauseMs) &&
           WaitAndLook(robot, kAfterPanelClosedMs, "Closing the training panel");
}

void StateGameMain::_CountTrainingSpent(Robot& robot, const STrainingPanel& panel)
{
    robot._RecogMyResources(kElixirAndDarkElixir);
    // A collector emptied or a queue cancelled meanwhile makes the difference a refund: the
    // statistics take a limited share of it either way.
    const std::int64_t elixir = static_cast<std::int64_t>(panel.elixir) - robot.elixir;
    const std::int64_t darkElixir = static_cast<std::int64_t>(panel.darkElixir) - robot.darkElixir;
    robot.trainingElixirSpent += static_cast<std::int32_t>(std::clamp(elixir, kMostElixirRefund, kMostElixirSpent));
    robot.trainingDarkElixirSpent +=
        static_cast<std::int32_t>(std::clamp(darkElixir, kMostDarkElixirRefund, kMostDarkElixirSpent));
}

bool StateGameMain::_HandleTraining(Robot& robot, bool returnWhenFull, bool checkOnly)
{
    const std::optional<STrainingPanel> panel = _OpenTrainingPanel(robot, false);
    if (!panel)
        return false;
    bool ready = false;
    if (robot.IsSubSceneMatched("camp_full_troop")) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Camp full!");
        ready = true;
        if (returnWhenFull)
            return _CloseTrainingPanel(robot, *panel);
    } else if (ReachesStartMatchForce(robot)) {
        return _CloseTrainingPanel(robot, *panel);
    }
    if (checkOnly) {
        _CloseTrainingPanel(robot, *panel);
        return false;
    }
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Training Troops...");
    const std::optional<std::int32_t> buildings = CountAvailableBuildings(robot);
    if (!buildings)
        return false;
    PageIdentifier pages;
    std::int32_t restUnits = 0;
    const bool walked = WalkBuildings(robot, panel->origin, *buildings, [&] {
        if (!ready && robot.IsSubSceneMatched("camp_full")) {
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Camp full!");
            ready = true;
            if (returnWhenFull)
                return false;
        }
        const std::optional<STrainingPage> page = pages.Identify(robot);
        if (!page)
            return true;
        const std::int32_t rest = TrainingInfo(robot, page->key).restUnit;
        if (IsBarracks(page->kind))
            restUnits += rest;
        if (!page->active)
            return true;
        return QueueUnit(robot, panel->origin, page->kind, rest, TrainingAction(page->kind, rest));
    });
    if (!walked)
        return false;
    if (!ready && restUnits == 0)
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_WARNING, "Rest Training should NOT be all None!");
    if (!_CloseTrainingPanel(robot, *panel))
        return false;
    _CountTrainingSpent(robot, *panel);
    return ready;
}

bool StateGameMain::_PrepareMatching(Robot& robot, bool& campFull, bool withSpecial)
{
    if (robot.settings.noMatch)
        return false;
    const std::optional<STrainingPanel> panel = _OpenTrainingPanel(robot, true);
    if (!panel)
        return false;
    const std::optional<std::int32_t> buildings = CountAvailableBuildings(robot);
    if (!buildings)
        return false;
    campFull = false;
    PageIdentifier pages;
    const cv::Point origin = panel->origin;
    const bool walked = WalkBuildings(robot, origin, *buildings, [&] {
        if (!campFull && robot.IsSubSceneMatched("camp_full")) {
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Camp full!");
            campFull = true;
        }
        const std::optional<STrainingPage> page = pages.Identify(robot);
        if (!page)
            return true;
        const Ravelin::SMillitryTrainingInfo info = TrainingInfo(robot, page->key);
        // The spell factories have no first special pair.
        const std::int32_t firstCount = IsBarracks(page->kind) ? std::min(info.specialCount, kMostSpecialUnits) : 0;
        const std::int32_t secondCount = std::min(info.specCount2, kMostSpecialUnits);
        const bool special = (firstCount != 0 && info.specialUnit != 0) || (secondCount != 0 && info.specUnit2 != 0);
        if (!special && !page->active)
            return true;
        if (special) {
            // Without the special units the rest unit's place stays: it is queued behind it again.
            const std::int32_t keep = !withSpecial && info.restUnit != 0 ? 1 : 0;
            if (IsBarracks(page->kind) && !ClearQueue(robot, keep))
                return false;
            if (withSpecial && (!QueueUnit(robot, origin, page->kind, info.specialUnit, {0, firstCount}) ||
                                !QueueUnit(robot, origin, page->kind, info.specUnit2, {0, secondCount})))
                return false;
        }
        return QueueUnit(robot, origin, page->kind, info.restUnit, QueuingAction(page->kind, info.restUnit));
    });
    if (!walked || !_CloseTrainingPanel(robot, *panel))
        return false;
    robot.armyFlags.specialUnitsQueued = withSpecial;
    _CountTrainingSpent(robot, *panel);
    return true;
}
