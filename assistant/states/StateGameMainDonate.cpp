// Answers the clan's requests for reinforcements from the chat, as the player's donation rules say.
#include "assistant/states/StateGameMain.h"

#include "assistant/robot/Robot.h"
#include "assistant/states/DonateRules.h"
#include "assistant/states/StateSteps.h"
#include "engine/log/Logging.h"

#include <initializer_list>
#include <optional>

namespace {

using Ravelin::SSetting_Donate;

constexpr std::int32_t kMostVisits = 6;
constexpr std::int32_t kAfterChatOpenedMs = 1500;
constexpr std::int32_t kBeforeEachVisitMs = 500;
constexpr std::int32_t kAfterWindowOpenedMs = 1200;
constexpr std::int32_t kAfterWindowClosedMs = 100;
constexpr std::int32_t kChatClosedAfterDonatingMs = 2000;
constexpr const char* kDonating = "Donating";
// The click service turns this into its short random pause.
constexpr std::int32_t kBetweenTroopClicksMs = 10;
// The donate window opens from a little left of the request's button and closes with a tap on the
// chat beside it.
constexpr int kOpenLeftOfButton = 30;
constexpr int kCloseAtX = 60;

constexpr std::initializer_list<const char*> kClanWarSkips = {"cn_donate_no_clanwar", "cn_donate_no_clanwar_2",
                                                               "eng_donate_no_clanwar"};
constexpr std::initializer_list<const char*> kAllButSkips = {"cn_donate_no_allbut", "eng_donate_no_allbut"};
constexpr std::initializer_list<const char*> kAnythingTexts = {
    "cn_donate_anything",   "cn_donate_anything_2",  "cn_donate_anything_3",  "cn_donate_anything_4",
    "eng_donate_anything", "eng_donate_anything_2", "eng_donate_anything_3"};

// A kind of request other than a troop: its text images, its flag and its line in the log.
struct SRequestKind {
    std::initializer_list<const char*> texts;
    bool SDonateRequest::*flag;
    const char* logText;
};
// Both spellings of the clan-war image exist in the data; the skip filter knows the other one.
const SRequestKind kRequestKinds[] = {
    {{"cn_donate_no_clanwar", "cn_donate_no_clanwa_2", "eng_donate_no_clanwar"}, &SDonateRequest::clan, "Clan"},
    {{"cn_donate_defense", "eng_donate_defense"}, &SDonateRequest::defense, "Defense"},
    {{"cn_donate_star", "eng_donate_star"}, &SDonateRequest::skipStar, "Skip Star"},
    {{"cn_donate_longRange", "cht_donate_longRange", "eng_donate_longRange"}, &SDonateRequest::longRange,
     "Long Range"},
    {{"cn_donate_air", "cht_donate_air", "eng_donate_air"}, &SDonateRequest::airForce, "Air Force"},
    {{"cn_donate_farming", "cht_donate_farming", "eng_donate_farming"}, &SDonateRequest::farming, "Farming"},
};

// How a visit to one request ended, and so where the next visit looks.
enum class EVisit {
    eDonated,        // the same position again: an unfilled request keeps its button
    eNextRequest,    // skipped or not served
    eWindowMissing,  // the same position again
    eNothingToGive,  // the run ends
    eStopped,
};

// The text above and around a request's Donate button.
SRect RequestText(const SRect& button)
{
    return {button.left - 75, button.top - 55, button.right + 85, button.top - 10};
}

bool AnyShownIn(Robot& robot, std::initializer_list<const char*> keys, const SRect& area)
{
    SRectList hits;
    for (const char* key : keys) {
        if (robot._IsSubSceneMatchedInRect(key, area, hits))
            return true;
    }
    return false;
}

bool Skipped(Robot& robot, const SSetting_Donate& donate, const SRect& text)
{
    if (donate.donateNoForClan && AnyShownIn(robot, kClanWarSkips, text)) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Skip request with 'clan'");
        return true;
    }
    if (donate.donateNoForAllBut && AnyShownIn(robot, kAllButSkips, text)) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Skip request with 'no'");
        return true;
    }
    return false;
}

SDonateRequest ReadRequest(Robot& robot, const SRect& text)
{
    SDonateRequest request;
    if (AnyShownIn(robot, kAnythingTexts, text)) {
        request.anything = true;
        request.notRecognised = false;
        return request;
    }
    const auto troops = DonateTroops();
    for (std::size_t t = 0; t < troops.size(); ++t) {
        SRectList hits;
        for (const char* key : troops[t].requestTexts) {
            if (key && robot._IsSubSceneMatchedInRect(key, text, hits)) {
                request.troops |= SDonateTroop::Bit(t);
                TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "Requires: " << troops[t].name);
                break;
            }
        }
    }
    request.notRecognised = request.troops == 0;
    for (const SRequestKind& kind : kRequestKinds) {
        if (AnyShownIn(robot, kind.texts, text)) {
            request.*kind.flag = true;
            request.notRecognised = false;
            TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, kind.logText);
        }
    }
    return request;
}

// The troops the player gives whose icons the open donate window shows.
std::uint16_t AvailableTroops(Robot& robot, const SProvidedTroops& provided)
{
    std::uint16_t available = 0;
    const auto troops = DonateTroops();
    for (std::size_t t = 0; t < troops.size(); ++t) {
        if (provided.lastRuleProvides[t] && robot.IsSubSceneMatched(troops[t].availableKey))
            available |= SDonateTroop::Bit(t);
    }
    return available;
}

bool CloseWindow(Robot& robot, const SRect& button)
{
    return ClickAndCarryOn(robot, {kCloseAtX, button.Center().y}, 1, kClickPauseMs) &&
           WaitAndLook(robot, kAfterWindowClosedMs, "Closing the donate window");
}

EVisit VisitRequest(Robot& robot, const SSetting_Donate& donate, const SProvidedTroops& provided,
                    const SRect& button)
{
    const SRect text = RequestText(button);
    if (Skipped(robot, donate, text))
        return EVisit::eNextRequest;
    const SDonateRequest request = ReadRequest(robot, text);
    const cv::Point open(button.Center().x - kOpenLeftOfButton, button.Center().y);
    if (!ClickAndCarryOn(robot, open, 1, kClickPauseMs) ||
        !WaitAndLook(robot, kAfterWindowOpenedMs, "Opening the donate window"))
        return EVisit::eStopped;
    cv::Point window;
    if (!FirstHitCentre(robot, "donate_panel", window))
        return EVisit::eWindowMissing;
    const std::uint16_t available = AvailableTroops(robot, provided);
    if (available == 0) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "I have nothing to donate...");
        return CloseWindow(robot, button) ? EVisit::eNothingToGive : EVisit::eStopped;
    }
    const Ravelin::SDonateInfo* rule = ChooseDonateRule(donate.donateSetting, request, available, provided.set);
    if (rule) {
        const SDonateTroop& troop = DonateTroops()[static_cast<std::size_t>(rule->troop)];
        // One click at a time: a stop between them gives no further troop.
        for (std::int32_t click = 0; click < troop.clicks; ++click) {
            if (!ClickAndCarryOn(robot, window + troop.iconOffset, 1, kBetweenTroopClicksMs))
                return EVisit::eStopped;
        }
    }
    if (!CloseWindow(robot, button))
        return EVisit::eStopped;
    if (rule)
        return EVisit::eDonated;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "I have NOT or NOT provide the troop he requires...");
    return EVisit::eNextRequest;
}

// The screenshots trail the taps: a window that was not there when its visit looked may open
// afterwards and cover the chat's buttons. It is closed before the chat is looked at again; false
// when a stop or a state change cut that short.
bool CloseLateWindow(Robot& robot, const std::optional<SRect>& missedWindowOf)
{
    if (!missedWindowOf || !robot.IsSubSceneMatched("donate_panel"))
        return true;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "The donate window opened late, close it.");
    return CloseWindow(robot, *missedWindowOf);
}

// False when the chat is not open on the screenshot but another state's screen shows, which the robot
// goes to.
bool ChatShows(Robot& robot)
{
    return robot.IsSubSceneMatched("chat_button_collap") || !LeftTheVillageForAnotherState(robot, "The chat");
}

// Without the player's wish to look every time, the chat is opened only when its button shows
// that requests wait.
bool OpenChat(Robot& robot, bool alwaysCheck)
{
    if (alwaysCheck) {
        robot.ClickMatchSubScene("chat_button", true);
        return robot.IsWorking();
    }
    cv::Point chatButton;
    if (!FirstHitCentre(robot, "chat_button", chatButton)) {
        TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_DEBUG, "No new requirement.");
        return false;
    }
    return ClickAndCarryOn(robot, chatButton, 1, kClickPauseMs);
}

} // namespace

bool StateGameMain::_HandleDonate(Robot& robot)
{
    if (!robot.settings.autoDonate)
        return false;
    const SSetting_Donate donate = robot.settings.donate;
    const SProvidedTroops provided = ProvidedTroops(donate.donateSetting);
    if (provided.set == 0)
        return false;
    TLOG_NAMED("Logic", Tamsel::LOG_LEVEL_INFO, "Donating...");
    if (!AwaitFrameAfterInput(robot, kDonating) || !OpenChat(robot, donate.donateAlwaysCheck) ||
        !WaitAndLook(robot, kAfterChatOpenedMs, "Opening the chat"))
        return false;
    std::size_t position = 0;
    std::optional<SRect> missedWindowOf;
    for (std::int32_t visits = 0; visits < kMostVisits;) {
        if (!WaitAndLook(robot, kBeforeEachVisitMs, kDonating) || !ChatShows(robot) ||
            !CloseLateWindow(robot, missedWindowOf))
            return false;
        if (visits == 0 && donate.handleJoinClanRequest) {
            _HandleJoinClanRequest(robot);
            // An answered request leaves the chat: the requests below it move up.
            if (!AwaitFrameAfterInput(robot, "Answering a join clan request"))
                return false;
        }
        SRectList buttons;
        if (!robot._IsSubSceneMatched("donate", buttons) || position >= buttons.size())
            break;
        ++visits;
        const EVisit visit = VisitRequest(robot, donate, provided, buttons[position]);
        missedWindowOf.reset();
        if (visit == EVisit::eWindowMissing)
            missedWindowOf = buttons[position];
        if (visit == EVisit::eStopped)
            return false;
        if (visit == EVisit::eNothingToGive)
            break;
        if (visit == EVisit::eNextRequest)
            ++position;
    }
    if (!CloseLateWindow(robot, missedWindowOf) || !ChatShows(robot))
        return false;
    robot.ClickMatchSubScene("chat_button_collap", true);
    WaitAndLook(robot, kChatClosedAfterDonatingMs, "Closing the chat");
    return false;
}
