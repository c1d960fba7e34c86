#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Window ids of the Upgrade page's five Pick buttons; the id less 1036 is the key of the picked
// position in the settings' pickBuildings (7 to 11).
enum FrameMainUpgradePickId : int {
    ID_BUTTON_UPGRADE_PICK_FIRST = 1043,
    ID_BUTTON_UPGRADE_PICK_LAST = 1047,
};

// The Upgrade page: reserves, walls, buildings and rearming.
struct FrameMainUpgradePage {
    wxPanel* m_panelUpgrade = nullptr;
    wxCheckBox* m_checkBuildingsFirst = nullptr;

    // Reserve
    wxStaticText* m_labelReserve = nullptr;
    wxStaticText* m_labelReserveSpacer = nullptr;
    wxStaticBitmap* m_bitmapReserveGold = nullptr;
    wxTextCtrl* m_textReserveGold = nullptr;
    wxStaticBitmap* m_bitmapReserveElixir = nullptr;
    wxTextCtrl* m_textReserveElixir = nullptr;
    wxStaticBitmap* m_bitmapReserveDarkElixir = nullptr;
    wxTextCtrl* m_textReserveDarkElixir = nullptr;
    wxStaticText* m_labelReserveIdleBuilders = nullptr;
    wxTextCtrl* m_textReserveIdleBuilders = nullptr;

    // Walls
    wxCheckBox* m_checkWalls = nullptr;
    wxStaticText* m_labelWallsSpacer = nullptr;
    wxCheckBox* m_checkUseGold = nullptr;
    wxChoice* m_choiceWallLevelGold = nullptr;
    wxCheckBox* m_checkUseElixir = nullptr;
    wxChoice* m_choiceWallLevelElixir = nullptr;

    // Buildings
    wxCheckBox* m_checkBuildings = nullptr;
    wxStaticText* m_labelBuildingsSpacer = nullptr;
    wxStaticText* m_labelUpgradePickNote = nullptr;
    wxButton* m_buttonUpgradePick1 = nullptr;
    wxButton* m_buttonUpgradePick2 = nullptr;
    wxButton* m_buttonUpgradePick3 = nullptr;
    wxButton* m_buttonUpgradePick4 = nullptr;
    wxButton* m_buttonUpgradePick5 = nullptr;
    wxCheckBox* m_checkEnableLayoutUpgrade = nullptr;
    wxStaticBitmap* m_bitmapUpgradeExample = nullptr;

    wxCheckBox* m_checkAutoRearmReload = nullptr;

    // Value members, under the settings key upgrade.
    bool m_buildingsFirst = false;
    int m_reserveGold = 0;
    int m_reserveElixir = 0;
    int m_reserveDarkElixir = 0;
    int m_reserveIdleBuilder = 0;
    bool m_autoUpgradeWalls = false;
    bool m_upgradeWallsUseGold = false;
    int m_upgradeWallLevel = 0; // index: 0 "Level 6 to Level 7" ... 4 "Level 10 to Level 11"
    bool m_upgradeWallsUseElixir = false;
    int m_upgradeWallLevelElixir = 0; // index: 0 "Level 8 to Level 9" ... 2 "Level 10 to Level 11"
    bool m_autoUpgradeBuildings = false;
    bool m_enableLayoutUpgrade = false;
    bool m_autoRearmReload = false;
};
