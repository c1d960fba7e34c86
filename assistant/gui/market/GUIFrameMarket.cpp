#include "assistant/gui/market/GUIFrameMarket.h"

#include "assistant/gui/dialogs/AccountDialogCommon.h"
#include "assistant/gui/market/MarketListOrder.h"
#include "assistant/gui/widgets/BillboardFigures.h"
#include "assistant/gui/widgets/ListColumns.h"
#include "assistant/gui/widgets/ListShading.h"
#include "assistant/gui/widgets/ProgramIcon.h"
#include "assistant/gui/widgets/WorkArea.h"
#include "assistant/gui/widgets/WxText.h"
#include "assistant/robot/Robot.h"
#include "engine/core/TimeStampText.h"
#include "protocol/server/OperationCodes.h"

#include <array>
#include <initializer_list>
#include <mutex>

GUIFrameMarket* g_frameMarket = nullptr;

namespace {

struct SColumn {
    const char* title;
    wxListColumnFormat alignment;
};

constexpr std::array<SColumn, eMarketColumnCount> kSettingColumns = {{
    {wxTRANSLATE("ID"), wxLIST_FORMAT_LEFT},
    {wxTRANSLATE("Version"), wxLIST_FORMAT_LEFT},
    {wxTRANSLATE("Town Hall"), wxLIST_FORMAT_LEFT},
    {wxTRANSLATE("Remark"), wxLIST_FORMAT_LEFT},
    {wxTRANSLATE("Gold Efficiency"), wxLIST_FORMAT_RIGHT},
    {wxTRANSLATE("Elixir Efficiency"), wxLIST_FORMAT_RIGHT},
    {wxTRANSLATE("Dark Elixir Efficiency"), wxLIST_FORMAT_RIGHT},
    {wxTRANSLATE("Running Time"), wxLIST_FORMAT_RIGHT},
    {wxTRANSLATE("Boost"), wxLIST_FORMAT_CENTRE},
    {wxTRANSLATE("BK"), wxLIST_FORMAT_CENTRE},
    {wxTRANSLATE("AQ"), wxLIST_FORMAT_CENTRE},
    {wxTRANSLATE("Downloads"), wxLIST_FORMAT_CENTRE},
    {wxTRANSLATE("Likes"), wxLIST_FORMAT_CENTRE},
    {wxTRANSLATE("Upload Date"), wxLIST_FORMAT_LEFT},
    {wxTRANSLATE("Uploader"), wxLIST_FORMAT_LEFT},
}};

enum EBillboardColumn : long {
    eRank,
    eAccount,
    eTownHall,
    ePerDay,
    eGoldRate,
    eElixirRate,
    eDarkElixirRate,
    eTotalGold,
    eTotalElixir,
    eTotalDarkElixir,
    eCombatTimes,
    eAbnormalTimes,
    eSearchTimes,
    eRunningTime,
    eUploadDate,
    eBillboardColumnCount,
};

constexpr std::array<SColumn, eBillboardColumnCount> kBillboardColumns = {{
    {wxTRANSLATE("Rank"), wxLIST_FORMAT_LEFT},
    {wxTRANSLATE("Account"), wxLIST_FORMAT_LEFT},
    {wxTRANSLATE("Town Hall"), wxLIST_FORMAT_LEFT},
    {wxTRANSLATE("Total Gold and Elixir per Day"), wxLIST_FORMAT_RIGHT},
    {wxTRANSLATE("Gold Efficiency"), wxLIST_FORMAT_RIGHT},
    {wxTRANSLATE("Elixir Efficiency"), wxLIST_FORMAT_RIGHT},
    {wxTRANSLATE("Dark Elixir Efficiency"), wxLIST_FORMAT_RIGHT},
    {wxTRANSLATE("Total Gold"), wxLIST_FORMAT_RIGHT},
    {wxTRANSLATE("Total Elixir"), wxLIST_FORMAT_RIGHT},
    {wxTRANSLATE("Total Dark Elixir"), wxLIST_FORMAT_RIGHT},
    {wxTRANSLATE("Combat Times"), wxLIST_FORMAT_RIGHT},
    {wxTRANSLATE("Abnormal Times"), wxLIST_FORMAT_RIGHT},
    {wxTRANSLATE("Search Times"), wxLIST_FORMAT_RIGHT},
    {wxTRANSLATE("Running Time"), wxLIST_FORMAT_LEFT},
    {wxTRANSLATE("Upload Date"), wxLIST_FORMAT_CENTRE},
}};

template <std::size_t N>
void InsertColumns(wxListCtrl* list, const std::array<SColumn, N>& columns)
{
    for (std::size_t column = 0; column < N; ++column)
        list->InsertColumn(static_cast<long>(column), wxGetTranslation(columns[column].title),
                           columns[column].alignment);
    FitColumnsToTitlesAndCells(*list);
}

wxString YesNo(bool value)
{
    return value ? _("Yes") : _("No");
}

wxString TownHallText(std::int32_t townHall)
{
    return townHall == -1 ? _("Any Level") : DecimalText(std::int64_t{townHall} + 6);
}

wxString TimeText(std::int64_t time)
{
    return Utf8ToWxString(Tamsel::TimeStampToText(time));
}

const wxColour kOwnSetting(0, 0, 255);
const wxColour kAcquiredSetting(0, 192, 0);
const std::array<wxColour, 3> kTopThree = {wxColour(255, 0, 0), wxColour(0, 0, 255), wxColour(0, 192, 0)};

void SetSettingCells(wxListCtrl* list, long item, const Ravelin::SUploadedSettingInfo& record)
{
    list->SetItem(item, eMarketVersion, Utf8ToWxString(record.version));
    list->SetItem(item, eMarketTownHall, TownHallText(record.townHall));
    list->SetItem(item, eMarketRemark, Utf8ToWxString(record.remark));
    list->SetItem(item, eMarketGold, DecimalText(record.goldEfficiency));
    list->SetItem(item, eMarketElixir, DecimalText(record.elixirEfficiency));
    list->SetItem(item, eMarketDarkElixir, DecimalText(record.darkElixirEfficiency));
    list->SetItem(item, eMarketRunningTime, MarketRunningTimeText(record.runningMinutes));
    list->SetItem(item, eMarketBoost, YesNo(record.useBoost));
    list->SetItem(item, eMarketBK, YesNo(record.useBK));
    list->SetItem(item, eMarketAQ, YesNo(record.useAQ));
    list->SetItem(item, eMarketDownloads, DecimalText(record.downloads));
    list->SetItem(item, eMarketLikes, DecimalText(record.likes));
    list->SetItem(item, eMarketUploadDate, TimeText(record.uploadTime));
    list->SetItem(item, eMarketUploader, Utf8ToWxString(record.uploader));
}

void SetBillboardCells(wxListCtrl* list, long item, const Ravelin::SBillboardItem& record)
{
    const auto rate = [&record](std::initializer_list<std::int64_t> totals, std::int64_t period) {
        return Utf8ToWxString(BillboardRateText(std::span(totals.begin(), totals.size()), period,
                                                record.runningMinutes));
    };
    list->SetItem(item, eAccount, Utf8ToWxString(record.account));
    list->SetItem(item, eTownHall, DecimalText(record.townHallLevel));
    list->SetItem(item, ePerDay, rate({record.totalGold, record.totalElixir}, kMinutesPerDay));
    list->SetItem(item, eGoldRate, rate({record.totalGold}, kMinutesPerHour));
    list->SetItem(item, eElixirRate, rate({record.totalElixir}, kMinutesPerHour));
    list->SetItem(item, eDarkElixirRate, rate({record.totalDarkElixir}, kMinutesPerHour));
    list->SetItem(item, eTotalGold, DecimalText(record.totalGold));
    list->SetItem(item, eTotalElixir, DecimalText(record.totalElixir));
    list->SetItem(item, eTotalDarkElixir, DecimalText(record.totalDarkElixir));
    list->SetItem(item, eCombatTimes, DecimalText(record.combatTimes));
    list->SetItem(item, eAbnormalTimes, DecimalText(record.abnormalTimes));
    list->SetItem(item, eSearchTimes, DecimalText(record.searchTimes));
    list->SetItem(item, eRunningTime, MarketRunningTimeText(record.runningMinutes));
    list->SetItem(item, eUploadDate, TimeText(record.uploadTime));
}

int wxCALLBACK CompareByIdText(wxIntPtr first, wxIntPtr second, wxIntPtr)
{
    return CompareIdText(static_cast<std::int32_t>(first), static_cast<std::int32_t>(second));
}

struct SSortByColumn {
    const Tamsel::Map<std::int32_t, Ravelin::SUploadedSettingInfo>* records;
    int column;
    bool ascending;
};

// Settings that left the market since the fill go last, whatever the direction, so the order
// stays consistent for the sort.
int wxCALLBACK CompareByColumn(wxIntPtr first, wxIntPtr second, wxIntPtr data)
{
    const auto& sort = *reinterpret_cast<const SSortByColumn*>(data);
    const auto a = sort.records->find(static_cast<std::int32_t>(first));
    const auto b = sort.records->find(static_cast<std::int32_t>(second));
    const bool hasA = a != sort.records->end();
    const bool hasB = b != sort.records->end();
    if (!hasA || !hasB)
        return hasA == hasB ? 0 : hasA ? -1 : 1;
    const int order = CompareMarketKey(a->second, b->second, sort.column);
    return sort.ascending ? order : -order;
}

} // namespace

wxString MarketRunningTimeText(std::int32_t minutes)
{
    return wxString::Format(_("%dd:%dh:%dm"), minutes / 1440, minutes % 1440 / 60, minutes % 60);
}

// The free text of each list (the remark, the account) gives way first where the columns do not fit.
GUIFrameMarket::GUIFrameMarket(wxWindow* parent)
    : FrameMarket(parent),
      _marketColumns(*_listMarket, eMarketRemark),
      _inventoryColumns(*_listInventory, eMarketRemark),
      _billboardColumns(*_listBillboard, eAccount)
{
    SetIcon(ProgramIcon());
    g_frameMarket = this;
    _townHallLevel = -1;
    InsertColumns(_listMarket, kSettingColumns);
    InsertColumns(_listInventory, kSettingColumns);
    InsertColumns(_listBillboard, kBillboardColumns);
    for (wxButton* button : {m_buttonAcquire, m_buttonLike, m_buttonDownload, m_buttonRemove})
        button->Disable();
    FillInventoryList();
    // Wide enough for the widest list's columns at their full widths, where the work area allows:
    // the filled inventory fitted itself into the window at its first size.
    FitColumnsToTitlesAndCells(*_listInventory);
    wxSize opening = GetSize();
    for (const wxListCtrl* list : {_listMarket, _listInventory, _listBillboard})
        opening.IncTo(SizeShowingEveryColumn(*this, *list));
    OpenInsideWorkArea(*this, opening);
    Layout();
    for (ListColumnsInView* columns : {&_marketColumns, &_inventoryColumns, &_billboardColumns})
        columns->Fit();
    for (wxListCtrl* list : {_listMarket, _listInventory, _listBillboard})
        list->Bind(wxEVT_SIZE, &GUIFrameMarket::_OnListSize, this);
}

ListColumnsInView& GUIFrameMarket::_ColumnsOf(const wxListCtrl& list)
{
    if (&list == _listMarket)
        return _marketColumns;
    return &list == _listInventory ? _inventoryColumns : _billboardColumns;
}

void GUIFrameMarket::_OnListSize(wxSizeEvent& event)
{
    event.Skip();
    _ColumnsOf(*static_cast<wxListCtrl*>(event.GetEventObject())).Fit();
}

GUIFrameMarket::~GUIFrameMarket()
{
    if (g_frameMarket == this)
        g_frameMarket = nullptr;
}

void GUIFrameMarket::FillMarketList()
{
    _FillSettingsList(_listMarket, true);
    // Sorted here rather than by a list style: the GTK list keeps items in insertion order.
    _listMarket->SortItems(&CompareByIdText, 0);
}

void GUIFrameMarket::FillInventoryList()
{
    _FillSettingsList(_listInventory, false);
}

void GUIFrameMarket::_FillSettingsList(wxListCtrl* list, bool market)
{
    list->DeleteAllItems();
    Robot* robot = Robot::getSingletonPtr();
    if (!robot)
        return;
    // The account's snapshot is taken under its own lock, before the market lock.
    const ProtocolGameServer::SAccountInfo account = CopyRobotAccount();
    std::lock_guard lock(robot->marketLock);
    long count = 0;
    for (const auto& [id, record] : market ? robot->marketList : robot->inventory) {
        const long item = list->InsertItem(count, wxString::Format("%d", id));
        list->SetItemData(item, id);
        // The first, third ... item as inserted; the colour moves with the item when it is sorted.
        if (!IsShadedRow(static_cast<unsigned long>(count)))
            list->SetItemBackgroundColour(item, ShadedRowColour());
        if (market) {
            if (record.uploader == account.account)
                list->SetItemTextColour(item, kOwnSetting);
            else if (record.field18.contains(account.id))
                list->SetItemTextColour(item, kAcquiredSetting);
        }
        SetSettingCells(list, item, record);
        ++count;
    }
    _ColumnsOf(*list).Fit();
}

void GUIFrameMarket::FillBillboardList()
{
    _listBillboard->DeleteAllItems();
    Robot* robot = Robot::getSingletonPtr();
    if (!robot)
        return;
    std::lock_guard lock(robot->marketLock);
    long row = 0;
    for (const Ravelin::SBillboardItem& record : robot->billboard) {
        const long item = _listBillboard->InsertItem(row, wxString::Format("%ld", row + 1));
        if (IsShadedRow(static_cast<unsigned long>(row)))
            _listBillboard->SetItemBackgroundColour(item, ShadedRowColour());
        if (row < static_cast<long>(kTopThree.size()))
            _listBillboard->SetItemTextColour(item, kTopThree[static_cast<std::size_t>(row)]);
        SetBillboardCells(_listBillboard, item, record);
        ++row;
    }
    _billboardColumns.Fit();
}

void GUIFrameMarket::OnMarketListsChanged(std::int32_t kind, std::int32_t)
{
    switch (kind) {
    case 0: FillMarketList(); break;
    case 1: FillInventoryList(); break;
    case 2: FillBillboardList(); break;
    default: break;
    }
}

void GUIFrameMarket::OnInventoryOperationResult(std::int32_t operation, std::int32_t)
{
    if (operation == ProtocolGameServer::eOpRemoveSetting)
        FillInventoryList();
    else if (operation == ProtocolGameServer::eOpLike)
        FillMarketList();
}

void GUIFrameMarket::OnListColClickMarket(wxListEvent& event)
{
    const int column = event.GetColumn();
    if (!IsSortingMarketColumn(column))
        return;
    _SortMarketList(column, MarketSortDirections::OfProcess().Flip(column));
}

void GUIFrameMarket::_SortMarketList(int column, bool ascending)
{
    Robot* robot = Robot::getSingletonPtr();
    if (!robot)
        return;
    std::lock_guard lock(robot->marketLock);
    const SSortByColumn sort{&robot->marketList, column, ascending};
    _listMarket->SortItems(&CompareByColumn, reinterpret_cast<wxIntPtr>(&sort));
}

void GUIFrameMarket::OnListItemSelectedMarket(wxListEvent&)
{
    m_buttonAcquire->Enable();
    m_buttonLike->Enable();
}

void GUIFrameMarket::OnListItemDeselectedMarket(wxListEvent&)
{
    m_buttonAcquire->Disable();
    m_buttonLike->Disable();
}

void GUIFrameMarket::OnListItemSelectedInventory(wxListEvent&)
{
    m_buttonDownload->Enable();
    m_buttonRemove->Enable();
}

void GUIFrameMarket::OnListItemDeselectedInventory(wxListEvent&)
{
    m_buttonDownload->Disable();
    m_buttonRemove->Disable();
}

void GUIFrameMarket::OnClose(wxCloseEvent& event)
{
    g_frameMarket = nullptr;
    event.Skip();
}
