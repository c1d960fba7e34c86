#pragma once

#include "assistant/gui/market/FrameMarket.h"
#include "assistant/gui/widgets/ListColumns.h"
#include "engine/packet/Packet.h"

#include <cstdint>
#include <optional>

class Robot;

// The settings market: the market's settings, filtered by town hall and sortable by column, the
// player's inventory and the billboard. The lists show what the robot holds of the server's last
// answers (under its market lock); the commands only send requests, and the lists change when the
// answers arrive and the main window calls the fill operations. At most one window exists.
class GUIFrameMarket : public FrameMarket {
public:
    explicit GUIFrameMarket(wxWindow* parent);
    ~GUIFrameMarket() override;

    // Rebuild one list from the robot's data.
    void FillMarketList();
    void FillInventoryList();
    void FillBillboardList();

    // The main window's notices: kind 0 market, 1 inventory, 2 billboard changed; operation 26 (a
    // removal) and 31 (a like) confirmed. Anything else is ignored.
    void OnMarketListsChanged(std::int32_t kind, std::int32_t value);
    void OnInventoryOperationResult(std::int32_t operation, std::int32_t settingId);

protected:
    void OnClose(wxCloseEvent& event) override;
    void OnButtonClickMarketPage(wxCommandEvent& event) override;
    void OnListColClickMarket(wxListEvent& event) override;
    void OnListItemDeselectedMarket(wxListEvent& event) override;
    void OnListItemSelectedMarket(wxListEvent& event) override;
    void OnButtonClickUploadBillboard(wxCommandEvent& event) override;
    void OnListItemDeselectedInventory(wxListEvent& event) override;
    void OnListItemSelectedInventory(wxListEvent& event) override;
    void OnButtonClickInventory(wxCommandEvent& event) override;

private:
    void _FillSettingsList(wxListCtrl* list, bool market);
    ListColumnsInView& _ColumnsOf(const wxListCtrl& list);
    void _OnListSize(wxSizeEvent& event);
    void _SortMarketList(int column, bool ascending);

    // The commands (GUIFrameMarketCommands.cpp).
    void _ListMarket();
    void _AcquireSelected();
    void _LikeSelected();
    void _UploadSetting();
    void _DownloadOrRemoveSelected(std::int32_t operation);
    // The setting id of the list's selected item, if one is selected.
    static std::optional<std::int32_t> _SelectedId(wxListCtrl* list);
    // The robot when the player is logged in; otherwise tells the player so and gives none.
    Robot* _LoggedInRobot();
    // Hands the request to the current game session; tells the player when there is none.
    void _Send(Robot& robot, const Tamsel::PacketPtr& request);
    bool _Confirm(const wxString& question);

    // Every column of each list in view where the window allows it.
    ListColumnsInView _marketColumns;
    ListColumnsInView _inventoryColumns;
    ListColumnsInView _billboardColumns;
};

// The open market window, or null. Main thread only.
extern GUIFrameMarket* g_frameMarket;

// The running time as the market and the billboard show it: "%dd:%dh:%dm".
wxString MarketRunningTimeText(std::int32_t minutes);
