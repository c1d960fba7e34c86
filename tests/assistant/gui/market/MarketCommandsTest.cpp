// The market window's commands against a recording game session: what each sends, what stops it,
// and what the player is told.

#include "assistant/gui/market/GUIDialogMarketBuyAcquire.h"
#include "assistant/gui/market/GUIDialogMarketUpload.h"
#include "assistant/gui/market/GUIFrameMarket.h"
#include "assistant/gui/market/MarketRequests.h"
#include "protocol/server/ProtocolGameServer.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/market/MarketTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

using namespace MarketTest;

namespace {

using AnswerUpload = AnswerDialog<GUIDialogMarketUpload>;
using AnswerAcquire = AnswerDialog<GUIDialogMarketBuyAcquire>;

void SelectFirst(wxListCtrl* list)
{
    list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

Bytes Operation(std::int32_t id, std::int32_t operation)
{
    return FrameBytes(ProtocolGameServer::Pack_InventoryOperation(id, operation, 0));
}

class MarketCommandsTest : public ::testing::Test {
protected:
    MarketCommandsTest()
    {
        {
            std::lock_guard lock(world.app.settingsMutex);
            world.app.settings.version = 3000;
        }
        Ravelin::SUploadedSettingInfo offered;
        offered.id = 42;
        offered.version = "3.00";
        offered.townHall = -1;
        offered.goldEfficiency = 410000;
        offered.elixirEfficiency = 390000;
        offered.darkElixirEfficiency = 2100;
        offered.runningMinutes = 1500;
        offered.useBK = true;
        offered.remark = "th9 farming";
        offered.downloads = 12;
        offered.likes = 7;
        offered.uploader = "alice";
        std::lock_guard lock(world.robot.marketLock);
        world.robot.marketList[42] = offered;
        offered.id = 8;
        world.robot.inventory[8] = offered;
    }

    GuiTest::WindowPtr<MarketProbe> Open()
    {
        GuiTest::WindowPtr<MarketProbe> window(new MarketProbe);
        window->Show();
        window->FillMarketList();
        GuiTest::Flush();
        return window;
    }

    void SetStats(std::int32_t minutes, std::int64_t gold, std::int64_t elixir)
    {
        UIStatsRecord& stats = world.robot.mainWindowStats.lastShown;
        stats.runMinutes = minutes;
        stats.lootGold = gold;
        stats.lootElixir = elixir;
        stats.lootDarkElixir = 3000;
        stats.searchCount = 500;
        stats.combatCount = 60;
        stats.abnormalCount = 1;
    }

    MarketWorld world;
};

} // namespace

TEST_F(MarketCommandsTest, ListSendsTheTownHallFilter)
{
    const auto window = Open();
    for (const auto& [index, filter] : {std::pair{0, 0}, {4, 4}, {5, -1}, {2, 2}}) {
        SCOPED_TRACE(index);
        window->m_choiceTownHall->SetSelection(index);
        Click(window->m_buttonList);
        EXPECT_EQ(world.TakeSent(),
                  std::vector<Bytes>{FrameBytes(ProtocolGameServer::Pack_QueryMarketItems(false, filter))});
    }
}

TEST_F(MarketCommandsTest, QuestionsSendOnlyOnYes)
{
    const auto window = Open();
    SelectFirst(window->_listMarket);
    SelectFirst(window->_listInventory);
    struct Case {
        wxButton* button;
        const char* question;
        Bytes request;
    };
    const Case cases[] = {
        {window->m_buttonLike, "Are you sure to give like to the uploaded setting with ID: 42?", Operation(42, 31)},
        {window->m_buttonDownload,
         "Are you sure to download the setting with ID: 8? Your local setting will be over written!",
         Operation(8, 25)},
        {window->m_buttonRemove, "Are you sure to remove the uploaded setting with ID: 8?", Operation(8, 26)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        wxTEST_DIALOG(Click(c.button), ExpectQuestion(c.question, wxID_NO));
        EXPECT_TRUE(world.TakeSent().empty());
        wxTEST_DIALOG(Click(c.button), ExpectQuestion(c.question, wxID_YES));
        EXPECT_EQ(world.TakeSent(), std::vector<Bytes>{c.request});
    }
}

TEST_F(MarketCommandsTest, NothingSelectedDoesNothing)
{
    const auto window = Open();
    for (wxButton* button : {window->m_buttonAcquire, window->m_buttonLike, window->m_buttonDownload,
                             window->m_buttonRemove})
        Click(button); // an unexpected box would fail the test
    EXPECT_TRUE(world.TakeSent().empty());
}

TEST_F(MarketCommandsTest, AcquireShowsTheSettingAndSendsOnItsResult)
{
    const auto window = Open();
    SelectFirst(window->_listMarket);
    const auto shown = [](GUIDialogMarketBuyAcquire& dialog) {
        EXPECT_EQ(dialog._id, 42);
        EXPECT_EQ(dialog._version, "3.00");
        EXPECT_EQ(dialog._townHallLevel, 5);
        EXPECT_EQ(dialog._goldEfficiency, 410000);
        EXPECT_EQ(dialog._elixirEfficiency, 390000);
        EXPECT_EQ(dialog._darkElixirEfficiency, 2100);
        EXPECT_TRUE(dialog._withBK);
        EXPECT_FALSE(dialog._withAQ);
        EXPECT_FALSE(dialog._withBoost);
        EXPECT_EQ(dialog._remark, "th9 farming");
        EXPECT_EQ(dialog._runningTime, "1d:1h:0m");
        EXPECT_EQ(dialog._downloads, 12);
        EXPECT_EQ(dialog._likes, 7);
        EXPECT_EQ(dialog._uploader, "alice");
        EXPECT_EQ(dialog._uploadDate, "N/A");
        EXPECT_EQ(dialog.GetParent(), g_frameMarket);
    };
    wxTEST_DIALOG(Click(window->m_buttonAcquire), AnswerAcquire([&](GUIDialogMarketBuyAcquire& dialog) {
                      shown(dialog);
                      return wxID_CANCEL;
                  }));
    EXPECT_TRUE(world.TakeSent().empty());
    wxTEST_DIALOG(Click(window->m_buttonAcquire), AnswerAcquire([&](GUIDialogMarketBuyAcquire& dialog) {
                      shown(dialog);
                      return 1010;
                  }));
    EXPECT_EQ(world.TakeSent(), std::vector<Bytes>{Operation(42, 30)});

    // The selected setting has left the market meanwhile: nothing shows, nothing is sent.
    {
        std::lock_guard lock(world.robot.marketLock);
        world.robot.marketList.clear();
    }
    Click(window->m_buttonAcquire);
    EXPECT_TRUE(world.TakeSent().empty());
}

TEST_F(MarketCommandsTest, BillboardUploadThresholds)
{
    const auto window = Open();
    world.robot.townHallLevel = 8;
    struct Case {
        std::int32_t minutes;
        std::int64_t gold;
        std::int64_t elixir;
        const char* hint; // none: sent
    };
    const Case cases[] = {
        {719, 50000000, 50000000, "You need run Quillfern more than 12 hours to upload your stats."},
        {0, 0, 0, "You need run Quillfern more than 12 hours to upload your stats."},
        {720, 4800000, 4799999, "You efficiency is too low."},
        {720, 4800000, 4800000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        SetStats(c.minutes, c.gold, c.elixir);
        if (c.hint) {
            wxTEST_DIALOG(Click(window->m_buttonUploadBillboard), ExpectHint(c.hint));
            EXPECT_TRUE(world.TakeSent().empty());
            continue;
        }
        Click(window->m_buttonUploadBillboard);
        Ravelin::SBillboardItem expected;
        expected.townHallLevel = 8;
        expected.searchTimes = 500;
        expected.combatTimes = 60;
        expected.abnormalTimes = 1;
        expected.totalGold = c.gold;
        expected.totalElixir = c.elixir;
        expected.totalDarkElixir = 3000;
        expected.runningMinutes = c.minutes;
        EXPECT_EQ(world.TakeSent(),
                  std::vector<Bytes>{FrameBytes(ProtocolGameServer::Pack_UploadBillboardItem(expected))});
    }
}

TEST_F(MarketCommandsTest, UploadCarriesTheDialogsChoicesAndTheSettings)
{
    const auto window = Open();
    SMainWindowStats& figures = world.robot.mainWindowStats;
    figures.goldPerHour = 420000;
    figures.elixirPerHour = 410000;
    figures.darkElixirPerHour = 1800;
    figures.runMinutes = 125;

    wxTEST_DIALOG(Click(window->m_buttonUpload), AnswerUpload([](GUIDialogMarketUpload& dialog) {
                      EXPECT_EQ(dialog._version, "3.00");
                      EXPECT_EQ(dialog._goldEfficiency, 420000);
                      EXPECT_EQ(dialog._elixirEfficiency, 410000);
                      EXPECT_EQ(dialog._darkElixirEfficiency, 1800);
                      EXPECT_EQ(dialog._runningTime, "2h:5m");
                      EXPECT_EQ(dialog._townHallLevel, 0);
                      return wxID_CANCEL;
                  }));
    EXPECT_TRUE(world.TakeSent().empty());

    wxTEST_DIALOG(Click(window->m_buttonUpload), AnswerUpload([](GUIDialogMarketUpload& dialog) {
                      dialog._townHallLevel = 5;
                      dialog._withBoost = true;
                      dialog._withAQ = true;
                      dialog._remark = wxString::FromUTF8("night farm \xc3\xa9");
                      return 1012;
                  }));
    Ravelin::SUploadedSettingInfo info;
    info.version = "3.00";
    info.townHall = -1;
    info.goldEfficiency = 420000;
    info.elixirEfficiency = 410000;
    info.darkElixirEfficiency = 1800;
    info.runningMinutes = 125;
    info.useBoost = true;
    info.useAQ = true;
    info.remark = "night farm \xc3\xa9";
    const Ravelin::SUploadedSettingData data = UploadedDataOf(world.app.CopySettings());
    EXPECT_EQ(world.TakeSent(), std::vector<Bytes>{FrameBytes(ProtocolGameServer::Pack_UploadSetting(info, data))});

    figures.runMinutes = 59;
    wxTEST_DIALOG(Click(window->m_buttonUpload), AnswerUpload([](GUIDialogMarketUpload& dialog) {
                      EXPECT_EQ(dialog._runningTime, "59m");
                      return wxID_CANCEL;
                  }));
}

// More than one frame holds would be split by the session, which the server does not join: the
// player learns it before anything is sent.
TEST_F(MarketCommandsTest, UploadLargerThanOneFrameIsRefused)
{
    {
        std::lock_guard lock(world.app.settingsMutex);
        for (std::int32_t row = 0; row < 1000; ++row)
            world.app.settings.tune.policies[row] = Ravelin::SPolicyParams{};
    }
    const auto window = Open();
    const auto confirm = AnswerUpload([](GUIDialogMarketUpload&) { return 1012; });
    Ravelin::SUploadedSettingInfo info;
    info.version = "3.00";
    const std::uint32_t size =
        ProtocolGameServer::Pack_UploadSetting(info, UploadedDataOf(world.app.CopySettings()))->GetSize();
    ASSERT_GT(size, 16384u);
    wxTEST_DIALOG(Click(window->m_buttonUpload), confirm,
                  ExpectError(wxString::Format("The setting is too large to upload: %u bytes, at most 16384.", size)));
    EXPECT_TRUE(world.TakeSent().empty());
}

// Without a login every command says so at once, before any question or dialog.
TEST_F(MarketCommandsTest, NotLoggedInIsToldAndNothingIsSent)
{
    const auto window = Open();
    SelectFirst(window->_listMarket);
    SelectFirst(window->_listInventory);
    SetStats(1440, 100000000, 0);
    world.robot.serverState = 4;
    for (wxButton* button : {window->m_buttonList, window->m_buttonAcquire, window->m_buttonLike,
                             window->m_buttonUploadBillboard, window->m_buttonUpload, window->m_buttonDownload,
                             window->m_buttonRemove}) {
        SCOPED_TRACE(button->GetLabel().utf8_string());
        wxTEST_DIALOG(Click(button), ExpectError("Not login yet!"));
    }
    EXPECT_TRUE(world.TakeSent().empty());
}

// The session went away while the player confirmed: the request is not lost silently.
TEST_F(MarketCommandsTest, SessionGoneAfterTheQuestionIsTold)
{
    const auto window = Open();
    SelectFirst(window->_listMarket);
    world.sessionOpen = false;
    wxTEST_DIALOG(Click(window->m_buttonLike),
                  ExpectQuestion("Are you sure to give like to the uploaded setting with ID: 42?", wxID_YES),
                  ExpectError("Not login yet!"));
    EXPECT_TRUE(world.TakeSent().empty());
}
