#pragma once

#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The account statistics dialog's layout: per resource, the loot gained and what was spent on
// walls and on buildings, then the numbers of attacks and of searches. Every value is a read-only,
// right-aligned field that starts as "0"; the eight resource figures are written directly, the two
// counts are bound to the members below. It has no button and connects no events.
class DialogAccountStats : public wxDialog {
public:
    DialogAccountStats(wxWindow* parent, wxWindowID id = wxID_ANY,
                       const wxString& title = _("Account Stats"),
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = wxDEFAULT_DIALOG_STYLE);

    int _combatTimes = 0;
    int _searchTimes = 0;

protected:
    wxStaticText* m_labelTotalLoot = nullptr;
    wxStaticText* m_labelUpgradeWall = nullptr;
    wxStaticText* m_labelUpgradeBuildings = nullptr;
    wxStaticBitmap* m_bitmapGold = nullptr;
    wxTextCtrl* m_textLootGold = nullptr;
    wxTextCtrl* m_textGoldForWall = nullptr;
    wxTextCtrl* m_textGoldForBuilding = nullptr;
    wxStaticBitmap* m_bitmapElixir = nullptr;
    wxTextCtrl* m_textLootElixir = nullptr;
    wxTextCtrl* m_textElixirForWall = nullptr;
    wxTextCtrl* m_textElixirForBuilding = nullptr;
    wxStaticBitmap* m_bitmapDarkElixir = nullptr;
    wxTextCtrl* m_textLootDarkElixir = nullptr;
    wxTextCtrl* m_textDarkElixirForBuilding = nullptr;
    wxStaticText* m_labelCombatTimes = nullptr;
    wxTextCtrl* m_textCombatTimes = nullptr;
    wxStaticText* m_labelSearchTimes = nullptr;
    wxTextCtrl* m_textSearchTimes = nullptr;
};
