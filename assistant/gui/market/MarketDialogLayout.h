#pragma once

// What the market's upload and acquire dialogs share: a grid of three columns (label, value,
// note) whose value controls are bound to the dialog's members, and the closing button below.

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <array>

// The members both dialogs show a setting through, each bound to its control.
struct SMarketSettingMembers {
    wxString _version;
    int _townHallLevel = 0; // 0 to 4: levels 6 to 10; 5: any level
    int _goldEfficiency = 0;
    int _elixirEfficiency = 0;
    int _darkElixirEfficiency = 0;
    bool _withBoost = false;
    bool _withBK = false;
    bool _withAQ = false;
    wxString _remark;
    wxString _runningTime;
};

namespace MarketDialogLayout {

wxFlexGridSizer* Grid();

// A label, a text bound to the string and the note (empty: none).
wxTextCtrl* TextRow(wxWindow* parent, wxSizer* grid, const wxString& label, wxString* value, long style,
                    const wxString& note = wxEmptyString);

// A label and a read-only text bound to the int.
wxTextCtrl* NumberRow(wxWindow* parent, wxSizer* grid, const wxString& label, int* value);

// "Suitable for:" and the six town-hall entries, bound to the selected index.
wxChoice* TownHallRow(wxWindow* parent, wxSizer* grid, int* value);

// The three efficiency rows, then the three check boxes "With Boost", "With Barbarian King" and
// "With Archer Queen", one per cell; returns the boxes.
std::array<wxCheckBox*, 3> EfficiencyAndFlagRows(wxWindow* parent, wxSizer* grid, SMarketSettingMembers& members);

// The grid, then the note under it (if any), then the button, which becomes the default one; the
// dialog is sized to what it holds and centred over its parent.
void Finish(wxDialog* dialog, wxSizer* grid, wxWindow* note, wxButton* button);

} // namespace MarketDialogLayout
