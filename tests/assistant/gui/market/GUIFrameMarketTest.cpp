#include "assistant/gui/market/GUIFrameMarket.h"
#include "assistant/gui/market/MarketListOrder.h"
#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/market/MarketTestSupport.h"
#include "tests/assistant/gui/widgets/WindowChecks.h"


#include <gtest/gtest.h>

#include <limits>
#include <mutex>
#include <string>
#include <vector>

using namespace MarketTest;

namespace {

// The billboard's free text column.
constexpr int kBillboardAccount = 1;

Ravelin::SUploadedSettingInfo Setting(std::int32_t id, const char* version, std::int32_t townHall, std::int32_t gold,
                                      std::int32_t elixir, std::int32_t dark, std::int32_t minutes,
                                      std::int32_t downloads, std::int32_t likes, std::int64_t date,
                                      const char* uploader)
{
    Ravelin::SUploadedSettingInfo record;
    record.id = id;
    record.version = version;
    record.townHall = townHall;
    record.goldEfficiency = gold;
    record.elixirEfficiency = elixir;
    record.darkElixirEfficiency = dark;
    record.runningMinutes = minutes;
    record.downloads = downloads;
    record.likes = likes;
    record.uploadTime = date;
    record.uploader = uploader;
    return record;
}

// Every sorting column orders these four differently from the ids.
Tamsel::Map<std::int32_t, Ravelin::SUploadedSettingInfo> FourSettings()
{
    Tamsel::Map<std::int32_t, Ravelin::SUploadedSettingInfo> records;
    records[9] = Setting(9, "3.00", -1, 500, 40, 7, 1500, 0, 2, kNewYear2015 + 20, "bob");
    records[10] = Setting(10, "2.50", 4, 100, 10, 5, 59, 8, 0, 0, "Zed");
    records[27] = Setting(27, "3.10", 0, 300, 30, 9, 3000, 3, 11, kNewYear2015 + 30, "alice");
    records[3] = Setting(3, "1.00", 2, 900, 20, 6, 720, 1, 5, kNewYear2015 + 10, "carol");
    records[9].remark = "farm all day";
    records[9].useBoost = true;
    records[9].useAQ = true;
    records[9].field18 = {{77, 1}};
    records[27].field18 = {{5, 1}, {77, 2}};
    records[3].useBK = true;
    return records;
}

std::vector<std::string> Row(wxListCtrl* list, long item)
{
    std::vector<std::string> cells;
    for (int column = 0; column < list->GetColumnCount(); ++column)
        cells.push_back(list->GetItemText(item, column).utf8_string());
    return cells;
}

void ClickColumn(wxListCtrl* list, int column)
{
    wxListEvent event(wxEVT_LIST_COL_CLICK, list->GetId());
    event.SetEventObject(list);
    event.SetColumn(column);
    list->GetEventHandler()->ProcessEvent(event);
}

void Select(wxListCtrl* list, long item, bool selected)
{
    list->SetItemState(item, selected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    GuiTest::Flush();
}

class MarketWindowTest : public ::testing::Test {
protected:
    MarketWindowTest()
    {
        MarketSortDirections::OfProcess() = MarketSortDirections{};
        ProtocolGameServer::SAccountInfo account;
        account.id = 77;
        account.account = "bob";
        world.robot.account.Set(account);
        std::lock_guard lock(world.robot.marketLock);
        world.robot.marketList = FourSettings();
    }

    GuiTest::WindowPtr<MarketProbe> Open()
    {
        GuiTest::WindowPtr<MarketProbe> window(new MarketProbe);
        window->Show();
        GuiTest::Flush();
        return window;
    }

    MarketWorld world;
};

} // namespace

TEST_F(MarketWindowTest, OpensWithTheInventoryAndEmptyMarketAndBillboard)
{
    {
        std::lock_guard lock(world.robot.marketLock);
        world.robot.inventory[5] = Setting(5, "3.00", 1, 11, 12, 13, 61, 2, 3, 0, "bob");
        world.robot.billboard.resize(2);
    }
    const auto window = Open();
    EXPECT_EQ(g_frameMarket, window.get());
    EXPECT_EQ(window->GetTitle(), "Market/Inventory/Billboard");
    EXPECT_EQ(window->_listMarket->GetItemCount(), 0);
    EXPECT_EQ(window->_listBillboard->GetItemCount(), 0);
    EXPECT_EQ(Ids(window->_listInventory), std::vector<std::int32_t>{5});
    EXPECT_EQ(window->_listMarket->GetColumnCount(), 15);
    EXPECT_EQ(window->_listBillboard->GetColumnCount(), 15);
    for (wxButton* button : {window->m_buttonAcquire, window->m_buttonLike, window->m_buttonDownload,
                             window->m_buttonRemove})
        EXPECT_FALSE(button->IsEnabled()) << button->GetLabel();
}

TEST_F(MarketWindowTest, MarketCellsColoursAndOrderAfterAFill)
{
    const auto window = Open();
    window->OnMarketListsChanged(0, 0);
    wxListCtrl* list = window->_listMarket;
    // By the id's text: 10 before 27 before 3 before 9.
    EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{10, 27, 3, 9}));
    const std::vector<std::string> nine = {"9",      "3.00",    "Any Level", "farm all day", "500",
                                           "40",     "7",       "1d:1h:0m",  "Yes",          "No",
                                           "Yes",    "0",       "2",         Row(list, ItemOf(list, 9))[13],
                                           "bob"};
    EXPECT_EQ(Row(list, ItemOf(list, 9)), nine);
    const std::vector<std::string> ten = {"10", "2.50", "10", "", "100", "10", "5", "0d:0h:59m",
                                          "No", "No",   "No", "8", "0",  "N/A", "Zed"};
    EXPECT_EQ(Row(list, ItemOf(list, 10)), ten);
    EXPECT_EQ(list->GetItemText(ItemOf(list, 27), eMarketTownHall), "6");
    EXPECT_NE(list->GetItemText(ItemOf(list, 9), eMarketUploadDate), "N/A");

    // Uploaded by this account: blue, even when also acquired by it; acquired only: green.
    EXPECT_EQ(list->GetItemTextColour(ItemOf(list, 9)), wxColour(0, 0, 255));
    EXPECT_EQ(list->GetItemTextColour(ItemOf(list, 27)), wxColour(0, 192, 0));
    EXPECT_FALSE(list->GetItemTextColour(ItemOf(list, 3)).IsOk());
    // Shading follows the insertion order (3, 9, 10, 27): the first and the third.
    for (const auto& [id, shaded] : std::vector<std::pair<std::int32_t, bool>>{{3, true}, {9, false},
                                                                               {10, true}, {27, false}})
        EXPECT_EQ(list->GetItemBackgroundColour(ItemOf(list, id)) == wxColour(242, 242, 242), shaded) << id;

    // Another account's view: no colours.
    ProtocolGameServer::SAccountInfo other;
    other.id = 1;
    other.account = "bobby";
    world.robot.account.Set(other);
    window->FillMarketList();
    EXPECT_FALSE(list->GetItemTextColour(ItemOf(list, 9)).IsOk());
    EXPECT_FALSE(list->GetItemTextColour(ItemOf(list, 27)).IsOk());
}

TEST_F(MarketWindowTest, EachSortingColumnBothWays)
{
    const auto window = Open();
    window->FillMarketList();
    struct Case {
        int column;
        std::vector<std::int32_t> firstClick;
    };
    const Case cases[] = {
        {eMarketId, {27, 10, 9, 3}},
        {eMarketVersion, {27, 9, 10, 3}},
        {eMarketTownHall, {10, 3, 27, 9}},
        {eMarketGold, {3, 9, 27, 10}},
        {eMarketElixir, {9, 27, 3, 10}},
        {eMarketDarkElixir, {27, 9, 3, 10}},
        {eMarketRunningTime, {27, 9, 3, 10}},
        {eMarketDownloads, {10, 27, 3, 9}},
        {eMarketLikes, {27, 3, 9, 10}},
        {eMarketUploadDate, {27, 9, 3, 10}},
        {eMarketUploader, {10, 27, 9, 3}}, // "Zed" < "alice" < "bob" < "carol" by bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        ClickColumn(window->_listMarket, c.column);
        EXPECT_EQ(Ids(window->_listMarket), c.firstClick);
        ClickColumn(window->_listMarket, c.column);
        EXPECT_EQ(Ids(window->_listMarket), std::vector<std::int32_t>(c.firstClick.rbegin(), c.firstClick.rend()));
    }
    // The shading moved with the items.
    wxListCtrl* list = window->_listMarket;
    EXPECT_EQ(list->GetItemBackgroundColour(ItemOf(list, 3)), wxColour(242, 242, 242));
    EXPECT_EQ(list->GetItemBackgroundColour(ItemOf(list, 10)), wxColour(242, 242, 242));

    // The other columns do nothing; a refill shows the id order again.
    const std::vector<std::int32_t> before = Ids(list);
    for (const int column : {eMarketRemark, eMarketBoost, eMarketBK, eMarketAQ}) {
        ClickColumn(list, column);
        EXPECT_EQ(Ids(list), before) << column;
    }
    window->FillMarketList();
    EXPECT_EQ(Ids(list), (std::vector<std::int32_t>{10, 27, 3, 9}));
}

TEST_F(MarketWindowTest, SettingsGoneFromTheMarketSortLast)
{
    const auto window = Open();
    window->FillMarketList();
    {
        std::lock_guard lock(world.robot.marketLock);
        world.robot.marketList.erase(27);
    }
    ClickColumn(window->_listMarket, eMarketLikes);
    EXPECT_EQ(Ids(window->_listMarket), (std::vector<std::int32_t>{3, 9, 10, 27}));
}

TEST_F(MarketWindowTest, ReopenedWindowKeepsTheDirections)
{
    {
        auto window = Open();
        window->FillMarketList();
        ClickColumn(window->_listMarket, eMarketLikes); // most liked on top
        window.release()->Close(); // the toolkit destroys it
        GuiTest::Flush();
        EXPECT_EQ(g_frameMarket, nullptr);
    }
    const auto window = Open();
    window->FillMarketList();
    ClickColumn(window->_listMarket, eMarketLikes);
    EXPECT_EQ(Ids(window->_listMarket), (std::vector<std::int32_t>{10, 9, 3, 27}));
}

TEST_F(MarketWindowTest, BillboardCells)
{
    Tamsel::Vector<Ravelin::SBillboardItem> board(4);
    board[0].account = "first";
    board[0].townHallLevel = 9;
    board[0].totalGold = 1440000;
    board[0].totalElixir = 1440000;
    board[0].totalDarkElixir = 14400;
    board[0].runningMinutes = 1440;
    board[0].combatTimes = 40;
    board[0].abnormalTimes = 2;
    board[0].searchTimes = 900;
    board[1].account = "second";
    board[1].totalGold = 5;
    board[1].runningMinutes = 0; // no running time: no rates
    board[2].account = "third"; // totals whose sum alone leaves 64 bits
    board[2].totalGold = board[2].totalElixir = std::numeric_limits<std::int64_t>::max();
    board[2].runningMinutes = 2880;
    board[3].account = "fourth";
    board[3].runningMinutes = -3;
    {
        std::lock_guard lock(world.robot.marketLock);
        world.robot.billboard = board;
    }
    const auto window = Open();
    window->OnMarketListsChanged(2, 0);
    wxListCtrl* list = window->_listBillboard;
    ASSERT_EQ(list->GetItemCount(), 4);
    const std::vector<std::string> first = {"1",     "first",   "9",   "2880000", "60000", "60000", "600",
                                            "1440000", "1440000", "14400", "40",    "2",     "900",
                                            "1d:0h:0m", "N/A"};
    EXPECT_EQ(Row(list, 0), first);
    const std::vector<std::string> second = {"2", "second", "-1", "-", "-", "-", "-", "5", "0",
                                             "0", "0",      "0",  "0", "0d:0h:0m", "N/A"};
    EXPECT_EQ(Row(list, 1), second);
    EXPECT_EQ(Row(list, 2)[3], "9223372036854775807");
    EXPECT_EQ(Row(list, 3)[3], "-");
    const wxColour colours[] = {wxColour(255, 0, 0), wxColour(0, 0, 255), wxColour(0, 192, 0)};
    for (long row = 0; row < 3; ++row)
        EXPECT_EQ(list->GetItemTextColour(row), colours[row]) << row;
    EXPECT_FALSE(list->GetItemTextColour(3).IsOk());
    for (long row = 0; row < 4; ++row)
        EXPECT_EQ(list->GetItemBackgroundColour(row) == wxColour(242, 242, 242), row % 2 == 1) << row;

    // Notices of other kinds change nothing; an emptied billboard empties the list.
    window->OnMarketListsChanged(7, 0);
    EXPECT_EQ(list->GetItemCount(), 4);
    {
        std::lock_guard lock(world.robot.marketLock);
        world.robot.billboard.clear();
    }
    window->FillBillboardList();
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(MarketWindowTest, OperationResultsRefillTheirList)
{
    {
        std::lock_guard lock(world.robot.marketLock);
        world.robot.inventory[5] = Setting(5, "3.00", 1, 11, 12, 13, 61, 2, 3, 0, "bob");
    }
    const auto window = Open();
    {
        std::lock_guard lock(world.robot.marketLock);
        world.robot.inventory.clear();
    }
    window->OnInventoryOperationResult(25, 5);
    window->OnInventoryOperationResult(31, 5);
    EXPECT_EQ(window->_listInventory->GetItemCount(), 1);
    EXPECT_EQ(window->_listMarket->GetItemCount(), 4);
    window->OnInventoryOperationResult(26, 5);
    EXPECT_EQ(window->_listInventory->GetItemCount(), 0);
}

TEST_F(MarketWindowTest, SelectionEnablesItsButtons)
{
    {
        std::lock_guard lock(world.robot.marketLock);
        world.robot.inventory[5] = Setting(5, "3.00", 1, 11, 12, 13, 61, 2, 3, 0, "bob");
    }
    const auto window = Open();
    window->FillMarketList();
    Select(window->_listMarket, 0, true);
    EXPECT_TRUE(window->m_buttonAcquire->IsEnabled());
    EXPECT_TRUE(window->m_buttonLike->IsEnabled());
    EXPECT_FALSE(window->m_buttonDownload->IsEnabled());
    Select(window->_listMarket, 0, false);
    EXPECT_FALSE(window->m_buttonAcquire->IsEnabled());
    EXPECT_FALSE(window->m_buttonLike->IsEnabled());

    Select(window->_listInventory, 0, true);
    EXPECT_TRUE(window->m_buttonDownload->IsEnabled());
    EXPECT_TRUE(window->m_buttonRemove->IsEnabled());
    Select(window->_listInventory, 0, false);
    EXPECT_FALSE(window->m_buttonDownload->IsEnabled());
    EXPECT_FALSE(window->m_buttonRemove->IsEnabled());
}

// The window opens inside the work area and wide enough for every column of its lists where the
// work area allows; every column lies inside its list and shows its title and cells whole (but the
// free text), also once the lists are filled.
TEST_F(MarketWindowTest, ColumnsShowWholeInsideTheWorkArea)
{
    Tamsel::Vector<Ravelin::SBillboardItem> board(1);
    board[0].account = "a player with a long name";
    board[0].totalGold = board[0].totalElixir = board[0].totalDarkElixir = 123456789012;
    board[0].runningMinutes = 1;
    board[0].uploadTime = kNewYear2015;
    {
        std::lock_guard lock(world.robot.marketLock);
        world.robot.inventory = FourSettings();
        world.robot.billboard = board;
    }
    const auto window = Open();
    EXPECT_TRUE(InsideWorkArea(*window));
    const auto check = [&window] {
        const std::pair<wxListCtrl*, int> lists[] = {{window->_listMarket, eMarketRemark},
                                                     {window->_listInventory, eMarketRemark},
                                                     {window->_listBillboard, kBillboardAccount}};
        for (const auto& [list, freeText] : lists) {
            EXPECT_TRUE(TitlesShowWhole(*list));
            EXPECT_TRUE(CellsShowWholeBut(*list, freeText));
            EXPECT_TRUE(EveryColumnInView(*list));
        }
    };
    check();
    window->FillMarketList();
    window->FillBillboardList();
    check();
}

TEST_F(MarketWindowTest, DestroyedWindowLeavesNoPointer)
{
    {
        const auto window = Open();
        EXPECT_EQ(g_frameMarket, window.get());
    }
    GuiTest::Flush();
    EXPECT_EQ(g_frameMarket, nullptr);
}

TEST_F(MarketWindowTest, Screenshots)
{
    Tamsel::Vector<Ravelin::SBillboardItem> board(3);
    for (std::size_t row = 0; row < board.size(); ++row) {
        board[row].account = "player" + std::to_string(row + 1);
        board[row].townHallLevel = 9 - static_cast<std::int32_t>(row);
        board[row].totalGold = 30000000 / static_cast<std::int64_t>(row + 1);
        board[row].totalElixir = 28000000 / static_cast<std::int64_t>(row + 1);
        board[row].totalDarkElixir = 150000;
        board[row].runningMinutes = 2000;
        board[row].searchTimes = 1200;
        board[row].combatTimes = 300;
        board[row].uploadTime = kNewYear2015;
    }
    {
        std::lock_guard lock(world.robot.marketLock);
        world.robot.billboard = board;
        world.robot.inventory[3] = FourSettings()[3];
        world.robot.inventory[9] = FourSettings()[9];
    }
    const auto window = Open();
    window->FillMarketList();
    window->FillInventoryList();
    window->FillBillboardList();
    EXPECT_FALSE(GuiTest::SaveWindowPng(window.get(), "FrameMarket").empty());
    GuiTest::ShowPageOf(window->_listBillboard);
    EXPECT_FALSE(GuiTest::SaveWindowPng(window.get(), "FrameMarketBillboard").empty());
}
