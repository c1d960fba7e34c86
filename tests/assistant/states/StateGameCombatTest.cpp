// The attack's entry, tick and end over the stand-in game: the drop-scheme request and its reply,
// the drop setting and timers it leads to, the leave-early rules and the end of the attack.
#include "tests/assistant/states/CombatTestSupport.h"

#include "engine/codec/StringCodec.h"
#include "protocol/server/ProtocolGameServer.h"
#include "protocol/server/RecordCodecs.h"

namespace {

using namespace std::chrono_literals;
using ProtocolGameServer::SDropSchemeResponse;

constexpr std::uint32_t kForLoot = 0x1;
constexpr std::uint32_t kForTownHallLevel = 0x10;
constexpr std::uint32_t kForTownHallOutside = 0x100;
constexpr std::uint32_t kForLowTrophies = 0x1000;

std::vector<std::uint8_t> BytesOf(const Tamsel::Packet& packet)
{
    return {packet.GetBuffer(), packet.GetBuffer() + packet.GetSize()};
}

class StateGameCombatTest : public CombatTest {
protected:
    // The server's answer reaches the robot inside the wait that ends `afterMs` after the request
    // was first tried, as the game session stores it.
    void AnswerAfter(std::chrono::milliseconds afterMs, SDropSchemeResponse reply)
    {
        gameServer = [this](const Tamsel::PacketPtr&) {
            if (!requestedAt)
                requestedAt = clock.Monotonic();
            return true;
        };
        app.onUpdateNetwork = [this, afterMs, reply] {
            if (requestedAt && !robot->dropSchemeReceived && clock.Monotonic() - *requestedAt >= afterMs) {
                robot->dropScheme = reply;
                robot->dropSchemeReceived = true;
                answeredAt = clock.Monotonic();
            }
        };
    }

    std::optional<std::chrono::nanoseconds> requestedAt;
    std::optional<std::chrono::nanoseconds> answeredAt;
};

// A map the search left: three drop points in front of collectors, two weighed sides and the
// collectors' mean distance to the border.
void LeaveAMap(Robot& robot)
{
    robot.matchKind = kForLoot;
    robot.targetActivity = 1;
    robot.combatMap.dropPointsCollector = {{0, 20, 1, 0, 0, 7}, {44, 30, -1, 0, 0, 3}, {15, 0, 0, 1, 0, 1}};
    for (auto& [key, group] : robot.combatMap.deployGroups)
        group.weight = key == 2 ? 5 : key == 6 ? 9 : 0;
    robot.combatMap.avgCollectorBorderDistance = 12.34f;
    robot.account.Modify([](ProtocolGameServer::SAccountInfo& account) {
        account.field10 = 0x11;
        account.field11 = 0x22;
    });
}

TEST_F(StateGameCombatTest, TheRequestForTheMapIsSentOnceAsItsRecordInBase64InItsFrame)
{
    std::vector<Tamsel::PacketPtr> sent;
    gameServer = [&sent](const Tamsel::PacketPtr& packet) {
        sent.push_back(packet);
        return true;
    };
    Start(ScenarioFile().StartOn("matching").With(SearchABase));
    LeaveAMap(*robot);
    Enter(eGameCombat);
    ASSERT_EQ(sent.size(), 1u);

    // reserved, kind, inactive; three points; two weights; reserved; the eleven options: eight kept
    // at 0, the collectors' mean distance times ten, the account's eleventh and tenth numbers.
    const std::vector<std::uint8_t> record = {
        0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,                                     //
        0x03, 0x00, 0x00, 0x00, 0x00, 0x14, 0x01, 0x00, 0x00, 0x07, 0x2c, 0x1e, 0xff, 0x00, 0x00, //
        0x03, 0x0f, 0x00, 0x00, 0x01, 0x00, 0x01,                                                 //
        0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,                   //
        0x06, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00,                                           //
        0x00, 0x00, 0x00, 0x00,                                                                   //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x7b, 0x00, 0x00, 0x00, 0x22, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00};
    const std::string text = "YwAAAAAAAAABAAAAAQMAAAAAFAEAAAcsHv8AAAMPAAABAAECAAAAAgAAAAUAAAAGAAAACQAAAAAAAAAAAAAAAAAA"
                             "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAHsAAAAiAAAAEQAAAAAAAAA=";
    // The record's packet as it travels: its size, its bytes and its read offset.
    std::vector<std::uint8_t> image = {0x63, 0x00, 0x00, 0x00};
    image.insert(image.end(), record.begin(), record.end());
    image.insert(image.end(), {0x00, 0x00, 0x00, 0x00});
    const Tamsel::String decoded = Tamsel::Base64Decode(text);
    EXPECT_EQ(std::vector<std::uint8_t>(decoded.begin(), decoded.end()), image);

    std::vector<std::uint8_t> frame = {0x98, 0x00, 0x00, 0x00, 0x00, 0x00, 0x34, 0x68, 0x2d, 0x47, 0x90, 0x00, 0x00, 0x00};
    frame.insert(frame.end(), text.begin(), text.end());
    EXPECT_EQ(BytesOf(*sent.front()), frame);
}

TEST_F(StateGameCombatTest, ThePollGivesUpAfter51WaitsOrEndsAtTheFirstLookAfterTheReply)
{
    SDropSchemeResponse reply;
    reply.sides = {3, 5};
    struct Case {
        const char* name;
        bool session;
        std::optional<std::chrono::milliseconds> replyAfter;
        std::chrono::milliseconds entry; // the entry's waits, and the pass's own pause
        Tamsel::Vector<std::int32_t> sides;
        bool warned;
    };
    const Case cases[] = {
        {"no session", false, std::nullopt, 15300ms + 10ms, {0}, true},
        {"no reply", true, std::nullopt, 15300ms + 10ms, {0}, true},
        {"a reply during the tenth wait", true, 2900ms, 3000ms + 10ms, {3, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int attempts = 0;
        gameServer = [&](const Tamsel::PacketPtr&) {
            ++attempts;
            return c.session;
        };
        if (c.replyAfter)
            AnswerAfter(*c.replyAfter, reply);
        Start(ScenarioFile().StartOn("matching").With(SearchABase));
        LeaveAMap(*robot);
        const auto before = clock.Monotonic();
        Enter(eGameCombat);
        EXPECT_EQ(clock.Monotonic() - before, c.entry);
        EXPECT_EQ(Combat()._deploySides, c.sides);
        EXPECT_EQ(Logged("Can NOT get server response!"), c.warned);
        if (!c.replyAfter) {
            EXPECT_EQ(attempts, c.session ? 1 : 51) << "tried at every look until it goes out";
        }
        StartOver();
        gameServer = nullptr;
        app.onUpdateNetwork = nullptr;
        requestedAt.reset();
    }
}


SDropSchemeResponse SidesReply(std::initializer_list<std::int32_t> sides)
{
    SDropSchemeResponse reply;
    reply.sides = sides;
    return reply;
}

SDropSchemeResponse PointsReply(std::initializer_list<Ravelin::SDropPoint> points)
{
    SDropSchemeResponse reply;
    reply.scheme = 1;
    reply.points = points;
    return reply;
}

TEST_F(StateGameCombatTest, TheReplyGivesTheSidesOrTheCollectorsPointsAndTheBatchPeriodAndABadOneIsNotUsed)
{
    const Ravelin::SDropPoint p7{0, 20, 1, 0, 0, 7};
    const Ravelin::SDropPoint p3{44, 30, -1, 0, 0, 3};
    const Ravelin::SDropPoint p1{15, 0, 0, 1, 0, 1};
    struct Case {
        const char* name;
        SDropSchemeResponse reply;
        bool usePerCollector;
        Tamsel::Vector<std::int32_t> sides;
        std::size_t collectorPoints; // 0: the sides are attacked
        std::int32_t period;
        std::string logged;
    };
    const Case cases[] = {
        {"sides", SidesReply({2, 6}), true, {2, 6}, 0, 1600, "Drop points:  2 6"},
        {"no side", SidesReply({}), true, {}, 0, 0, "Drop points: "},
        {"points, surrounded", PointsReply({p7, p3, p7}), false, {3, 7}, 0, 1600, ""},
        {"points per collector", PointsReply({p7, p3, p1, p7, p3}), true, {}, 5, 2000, ""},
        {"a side of no group", SidesReply({2, 8}), true, {6}, 0, 800,
         "The server's drop scheme is not usable (side 8), attack as without one."},
        {"a point off the grid", PointsReply({p7, {45, 20, -1, 0, 0, 3}}), true, {6}, 0, 800,
         "The server's drop scheme is not usable (point 1: cell (45, 20)), attack as without one."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerAfter(0ms, c.reply);
        Settings().combat.usePerCollector = c.usePerCollector;
        Start(ScenarioFile().StartOn("matching").With(SearchABase));
        LeaveAMap(*robot);
        for (auto& [key, group] : robot->combatMap.deployGroups)
            group.weight = key == 6 ? 9 : 0;
        Enter(eGameCombat);
        StateGameCombat& combat = Combat();
        EXPECT_EQ(combat._usePerCollector, c.collectorPoints > 0);
        if (c.collectorPoints > 0) {
            EXPECT_EQ(combat._serverDropPoints.size(), c.collectorPoints);
        } else {
            EXPECT_EQ(combat._deploySides, c.sides);
        }
        // The first batch is due at the first tick.
        EXPECT_EQ(combat._batchTimer.period, c.period);
        EXPECT_EQ(combat._batchTimer.elapsed, c.period);
        EXPECT_TRUE(combat._batchTimer.enabled && combat._batchTimer.repeat);
        if (!c.logged.empty()) {
            EXPECT_TRUE(Logged(c.logged)) << c.logged;
        }
        EXPECT_FALSE(Logged("Can NOT get server response!"));
        StartOver();
        requestedAt.reset();
    }
}

// The drop setting, the first batch's number and what the first tick runs, by the search's kind.
TEST_F(StateGameCombatTest, TheKindChoosesTheDropSettingAndTheFightRoutine)
{
    enum ESetting { eActive, eInactive, eAnything };
    struct Case {
        std::uint32_t kind;
        std::int32_t activity;
        std::int32_t scheme;
        ESetting setting;
        std::int32_t batch;
        bool asksTheServer;
        bool batchFought;
    };
    const Case cases[] = {
        {kForLoot, 1, 1, eInactive, 0, true, true},
        {kForLoot, 1, 0, eActive, 0, true, true},
        {kForLoot, 0, 1, eActive, 0, true, true},
        {kForLoot | kForTownHallLevel, 1, 1, eInactive, 0, true, true},
        {kForTownHallLevel, 1, 1, eActive, 0, true, true},
        {kForTownHallOutside | kForLowTrophies, 0, 0, eAnything, 9, true, true},
        {kForLowTrophies, 1, 1, eInactive, 0, false, false},
        {0, 0, 0, eInactive, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + ", activity " + std::to_string(c.activity) + ", scheme " +
                     std::to_string(c.scheme));
        AnswerAfter(0ms, c.scheme == 0 ? SidesReply({1}) : PointsReply({{0, 20, 1, 0, 0, 7}}));
        Settings().combat.activeDropSetting.activeDropRage = 1;
        Settings().combat.inactiveDropSetting.activeDropRage = 2;
        Start(ScenarioFile().StartOn("matching").With(SearchABase));
        robot->matchKind = c.kind;
        robot->targetActivity = c.activity;
        robot->dropScheme.scheme = 7; // an earlier attack's
        Enter(eGameCombat);
        StateGameCombat& combat = Combat();
        EXPECT_EQ(requestedAt.has_value(), c.asksTheServer);
        switch (c.setting) {
        case eActive: EXPECT_EQ(combat._dropSetting.activeDropRage, 1); break;
        case eInactive: EXPECT_EQ(combat._dropSetting.activeDropRage, 2); break;
        case eAnything: EXPECT_EQ(combat._dropSetting, EverythingDrops()); break;
        }
        EXPECT_EQ(combat._batch, c.batch);
        EXPECT_EQ(combat._ethCustomize, c.setting == eAnything);
        EXPECT_EQ(combat._endTimer.period, 300000);
        EXPECT_EQ(combat._lowLootTimer.period, 3000);
        Pass();
        EXPECT_EQ(Logged("Handle batch: " + std::to_string(c.batch) + ", CombatUsedTime: ", "Default"), c.batchFought);
        StartOver();
        requestedAt.reset();
    }
}

} // namespace
