#include "tests/assistant/states/StateTestSupport.h"

#include "assistant/states/DonateRules.h"
#include "assistant/states/StateGameMain.h"

#include <map>
#include <span>

namespace {

using Standin::Game::ChatRequest;
using namespace Ravelin;

SDonateInfo Gives(std::int32_t troop)
{
    SDonateInfo rule;
    rule.troop = troop;
    rule.provide = true;
    return rule;
}

ChatRequest Asking(std::vector<std::string> topics, int capacity = 5)
{
    ChatRequest request;
    request.topics = std::move(topics);
    request.capacity = capacity;
    return request;
}

class StateGameMainDonateTest : public StateTest {
protected:
    StateGameMainDonateTest()
    {
        real = {eGameMain};
        Settings().donate.donateSetting = {Gives(eArcher)};
    }

    StateGameMain& Village() { return static_cast<StateGameMain&>(*robot->states.at(eGameMain)); }

    // Where the chat's buttons and the donate window are, as the game draws them.
    const cv::Point kChatButton = CentreOf("chat_button");
    const cv::Point kCollapse = CentreOf("chat_button_collap");
    static cv::Point Window() { return CentreOf("donate_panel"); }
    // The Donate button of the chat's request at the place (0 the top).
    static cv::Point DonateButton(int place) { return CentreAt("donate", {200, 80 + 110 * place}); }
    static cv::Point OpenClick(int place) { return DonateButton(place) - cv::Point(30, 0); }
    static cv::Point CloseClick(int place) { return {60, DonateButton(place).y}; }

    // The game on its village with these requests in the chat and this army.
    void StartWith(std::vector<ChatRequest> requests, std::map<std::string, int> troops = {{"archer", 80}})
    {
        Start(ScenarioFile().With([&](GameModel& m) {
            m.chat.requests = requests;
            m.chat.unseen = true;
            m.army.troops = troops;
        }));
    }

    // The run, and a pass for the game to take its last click.
    void Donate()
    {
        EXPECT_FALSE(Village()._HandleDonate(*robot));
        Pass();
    }

    // The troops of the kind the army has left (the game forgets a kind given away to the last).
    int Troops(const std::string& kind) const
    {
        const auto found = game->Model().army.troops.find(kind);
        return found == game->Model().army.troops.end() ? 0 : found->second;
    }

    static std::vector<cv::Point> Repeated(cv::Point point, std::int32_t times)
    {
        return std::vector<cv::Point>(static_cast<std::size_t>(times), point);
    }
    // The clicks of one visit that gives the troop to the request at the place.
    static std::vector<cv::Point> Gift(int place, std::int32_t troop)
    {
        const SDonateTroop& t = DonateTroops()[static_cast<std::size_t>(troop)];
        std::vector<cv::Point> clicks = {OpenClick(place)};
        const auto icon = Repeated(Window() + t.iconOffset, t.clicks);
        clicks.insert(clicks.end(), icon.begin(), icon.end());
        clicks.push_back(CloseClick(place));
        return clicks;
    }
    static std::vector<cv::Point> Join(std::vector<std::vector<cv::Point>> parts)
    {
        std::vector<cv::Point> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }
};

TEST_F(StateGameMainDonateTest, ARequestIsFilledFromTheDonateWindowAndTheChatClosedAgain)
{
    StartWith({Asking({"donate_archer"})});
    Donate();
    EXPECT_EQ(Clicks(), Join({{kChatButton}, Gift(0, eArcher), {kCollapse}}));
    EXPECT_TRUE(game->Model().chat.requests.empty()) << "five archers filled it";
    EXPECT_EQ(Troops("archer"), 75);
    EXPECT_EQ(game->CurrentScreen(), "village");
    EXPECT_TRUE(Logged("Donating..."));
    EXPECT_TRUE(Logged("Requires: Archer"));
}

// A request that stays open after every gift is visited again, six times at most in a run.
TEST_F(StateGameMainDonateTest, AtMostSixVisitsInARun)
{
    StartWith({Asking({"donate_archer"}, 200)});
    Donate();
    std::vector<std::vector<cv::Point>> visits = {{kChatButton}};
    for (int visit = 0; visit < 6; ++visit)
        visits.push_back(Gift(0, eArcher));
    visits.push_back({kCollapse});
    EXPECT_EQ(Clicks(), Join(visits));
    EXPECT_EQ(Troops("archer"), 80 - 6 * 8);
}

// A skipped request and one that no rule serves move the visits down the chat; a filled request
// leaves it, and the run ends below the last button.
TEST_F(StateGameMainDonateTest, SkippedAndUnservedRequestsMoveTheVisitsDownTheChat)
{
    Settings().donate.donateNoForClan = true;
    StartWith({Asking({"donate_no_clanwar_2"}), Asking({"donate_dragon"}), Asking({"donate_archer"})});
    Donate();
    EXPECT_EQ(Clicks(), Join({{kChatButton, OpenClick(1), CloseClick(1)}, Gift(2, eArcher), {kCollapse}}));
    EXPECT_TRUE(Logged("Skip request with 'clan'"));
    EXPECT_TRUE(Logged("I have NOT or NOT provide the troop he requires..."));
    ASSERT_EQ(game->Model().chat.requests.size(), 2u);
    EXPECT_EQ(game->Model().chat.requests[1].topics, std::vector<std::string>{"donate_dragon"});
}

// The clan-war texts: the skip filter and the request's kind each know their own spelling of the
// second image, and only the player's filters skip.
TEST_F(StateGameMainDonateTest, ClanWarRequestsAreSkippedOrServedAsThePlayerChose)
{
    struct Case {
        const char* topic;
        bool donateNoForClan;
        bool served;
    };
    const Case cases[] = {
        {"donate_no_clanwar", true, false},     {"donate_no_clanwar_2", true, false},
        {"donate_no_clanwa_2", true, true},     {"donate_no_clanwar", false, true},
        {"donate_no_allbut", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.topic) + (c.donateNoForClan ? " filtered" : ""));
        Settings().donate.donateNoForClan = c.donateNoForClan;
        SDonateInfo forTheWar = Gives(eArcher);
        forTheWar.clan = true;
        forTheWar.notRecog = true;
        Settings().donate.donateSetting = {forTheWar};
        StartWith({Asking({c.topic})});
        Donate();
        EXPECT_EQ(Troops("archer") < 80, c.served);
        StartOver();
    }
    Settings().donate.donateNoForAllBut = true;
    StartWith({Asking({"donate_no_allbut"})});
    Donate();
    EXPECT_EQ(Clicks(), (std::vector<cv::Point>{kChatButton, kCollapse}));
    EXPECT_TRUE(Logged("Skip request with 'no'"));
}

// Each troop's icon is clicked where the donate window shows it, as often as the troop's row says:
// four runs of four requests, each filled by the clicks of its visit.
TEST_F(StateGameMainDonateTest, EachTroopIsClickedAtItsIconAsOftenAsItsRowSays)
{
    struct Troop {
        std::int32_t number;
        const char* inTheArmy;
        const char* topic;
    };
    const Troop troops[] = {
        {eBarbarian, "barbarian", "donate_barbarian"}, {eArcher, "archer", "donate_archer"},
        {eGiant, "giant", "donate_giant"},             {eGoblin, "goblin", "donate_goblin"},
        {eWallBreaker, "wallbreaker", "donate_wallbreaker"}, {eBalloon, "balloon", "donate_balloon"},
        {eWizard, "wizard", "donate_wizard"},          {eHealer, "healer", "donate_healer"},
        {eDragon, "dragon", "donate_dragon"},          {ePEKKA, "PEKKA", "donate_pekka"},
        {eMinion, "minion", "donate_minion"},          {eHogRider, "hogrider", "donate_hog"},
        {eValkyrie, "valkyrie", "donate_valkyrie"},    {eGolem, "golem", "donate_golem"},
        {eWitch, "witch", "donate_witch"},             {eLavaHound, "lavahound", "donate_hound"},
    };
    constexpr int kEach = 40;
    std::map<std::string, int> army;
    Settings().donate.donateSetting.clear();
    for (const Troop& t : troops) {
        army[t.inTheArmy] = kEach;
        Settings().donate.donateSetting.push_back(Gives(t.number));
    }
    StartWith({}, army);
    constexpr std::size_t kPerRun = 4;
    for (std::size_t first = 0; first < std::size(troops); first += kPerRun) {
        const std::span<const Troop> run(troops + first, kPerRun);
        std::vector<ChatRequest> requests;
        std::vector<std::vector<cv::Point>> clicks = {{kChatButton}};
        for (const Troop& t : run) {
            const std::int32_t times = DonateTroops()[static_cast<std::size_t>(t.number)].clicks;
            requests.push_back(Asking({t.topic}, Standin::Game::HousingOf(t.inTheArmy) * times));
            // A filled request leaves the chat, and the next moves up into its place.
            clicks.push_back(Gift(0, t.number));
        }
        clicks.push_back({kCollapse});
        game->Model().chat.requests = requests;
        game->Model().chat.unseen = true;
        game->Model().Changed();
        game->ForgetInput();
        Donate();
        EXPECT_EQ(Clicks(), Join(clicks)) << "from " << run.front().inTheArmy;
        for (const Troop& t : run)
            EXPECT_EQ(Troops(t.inTheArmy), kEach - DonateTroops()[static_cast<std::size_t>(t.number)].clicks)
                << t.inTheArmy;
    }
}

TEST_F(StateGameMainDonateTest, NothingAtHandToGiveClosesTheWindowAndEndsTheRun)
{
    StartWith({Asking({"donate_archer"}), Asking({"donate_giant"})}, {{"giant", 8}});
    Donate();
    EXPECT_EQ(Clicks(), (std::vector<cv::Point>{kChatButton, OpenClick(0), CloseClick(0), kCollapse}));
    EXPECT_TRUE(Logged("I have nothing to donate..."));
    EXPECT_EQ(game->Model().chat.requests.size(), 2u);
}

// A window that does not show is looked for again at the same request, each time a visit of the six.
TEST_F(StateGameMainDonateTest, AWindowThatDoesNotOpenCountsAsAVisitWithoutClosingIt)
{
    StartWith({Asking({"donate_archer"})});
    // The game is slow to open the window: the chat still shows when the robot looks.
    app.onUpdateNetwork = [this] {
        if (game->CurrentScreen() == "donate")
            game->Show("chat");
    };
    Donate();
    app.onUpdateNetwork = nullptr;
    const std::vector<cv::Point> clicks = Clicks();
    ASSERT_EQ(clicks.size(), 8u);
    EXPECT_EQ(clicks.front(), kChatButton);
    EXPECT_EQ(std::vector<cv::Point>(clicks.begin() + 1, clicks.end() - 1), Repeated(OpenClick(0), 6));
    EXPECT_EQ(clicks.back(), kCollapse);
}

// The screenshots trail the taps: a window that opens only after its visit looked for it covers the
// chat's buttons. It is closed, the request visited again, and the chat closed over the village
// (before, the run ended on the covered buttons and tapped the chat's collapse button on the window,
// which left the game on the donate window for good).
TEST_F(StateGameMainDonateTest, AWindowThatOpensAfterItsVisitLookedIsClosedBeforeTheChatIsLookedAtAgain)
{
    StartWith({Asking({"donate_dragon"}), Asking({"donate_archer"})});
    // The second request's window shows only once the robot has looked for it, after its wait.
    std::optional<Tamsel::IClock::Duration> tappedAt;
    bool shown = false;
    app.onUpdateNetwork = [&] {
        if (shown || game->Model().donateWindow.request != 1)
            return;
        if (!tappedAt && game->CurrentScreen() == "donate") {
            tappedAt = clock.Monotonic();
            game->Show("chat");
        } else if (tappedAt && clock.Monotonic() - *tappedAt >= std::chrono::milliseconds(1300)) {
            game->Show("donate");
            shown = true;
        }
    };
    Donate();
    app.onUpdateNetwork = nullptr;
    EXPECT_TRUE(Logged("The donate window opened late, close it."));
    EXPECT_EQ(Clicks(), Join({{kChatButton, OpenClick(0), CloseClick(0), OpenClick(1), CloseClick(1)},
                              Gift(1, eArcher), {kCollapse}}));
    EXPECT_EQ(game->CurrentScreen(), "village");
    EXPECT_EQ(Troops("archer"), 75);
}

TEST_F(StateGameMainDonateTest, NoClickWithoutDonatingOnOrWithoutNewRequests)
{
    struct Case {
        const char* name;
        std::function<void(SCOCSettings&)> settings;
        bool requestsWaiting;
        const char* line;
    };
    const Case cases[] = {
        {"donating off", [](SCOCSettings& s) { s.autoDonate = false; }, true, nullptr},
        {"no rule provides a troop", [](SCOCSettings& s) { s.donate.donateSetting[0].provide = false; }, true, nullptr},
        {"no sign of new requests", [](SCOCSettings& s) { s.donate.donateAlwaysCheck = false; }, false,
         "No new requirement."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.settings(Settings());
        Start(ScenarioFile().With([&](GameModel& m) {
            m.chat.requests = {Asking({"donate_archer"})};
            m.chat.unseen = c.requestsWaiting;
        }));
        Donate();
        EXPECT_TRUE(Clicks().empty());
        if (c.line) {
            EXPECT_TRUE(Logged(c.line));
        }
        Settings() = {};
        Settings().donate.donateSetting = {Gives(eArcher)};
        StartOver();
    }
    // With the sign and without the player's wish to look every time, its own button opens the chat.
    Settings().donate.donateAlwaysCheck = false;
    StartWith({Asking({"donate_archer"})});
    Donate();
    EXPECT_EQ(Clicks().front(), kChatButton);
    EXPECT_TRUE(game->Model().chat.requests.empty());
}

TEST_F(StateGameMainDonateTest, AJoinRequestIsAnsweredOnceOnTheFirstVisit)
{
    Settings().donate.handleJoinClanRequest = true;
    Settings().donate.handleType = 1;
    ChatRequest join{{"join_clan_quillfern"}, true};
    StartWith({join, Asking({"donate_archer"})});
    Donate();
    EXPECT_TRUE(Logged("Accept all join clan requests"));
    EXPECT_TRUE(game->Model().chat.requests.empty()) << "the join request answered, the archers given";
    const auto lines = LogLines("Logic", Tamsel::LOG_LEVEL_INFO);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Accept all join clan requests"), 1);
}

// A stop between the clicks on a troop's icon: no further troop is given.
TEST_F(StateGameMainDonateTest, AStopEndsTheRunAtItsNextClickOrWait)
{
    StartWith({Asking({"donate_archer"}, 200)});
    app.onUpdateNetwork = [this] {
        if (robot->thinking && Clicks().size() == 3)
            robot->StopThinking();
    };
    Donate();
    app.onUpdateNetwork = nullptr;
    EXPECT_EQ(Clicks().size(), 3u);
}

// The village's donate timer fires thirty seconds after the entry.
TEST_F(StateGameMainDonateTest, TheVillageGivesToTheClanWhenItsDonateTimerFires)
{
    Settings().matchCombat = false;
    Settings().trainningTroops = false;
    StartWith({Asking({"donate_archer"})});
    Enter(eGameMain);
    Pass();
    EXPECT_EQ(Troops("archer"), 80);
    clock.Advance(std::chrono::seconds(30));
    Pass();
    EXPECT_EQ(Troops("archer"), 75);
    EXPECT_EQ(robot->currentState, eGameMain);
}

} // namespace
