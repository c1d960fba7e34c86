#include "assistant/gui/market/DialogMarketUpload.h"

#include "assistant/gui/market/MarketDialogLayout.h"

using namespace MarketDialogLayout;

DialogMarketUpload::DialogMarketUpload(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                       const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    wxFlexGridSizer* grid = Grid();
    TextRow(this, grid, _("Version:"), &_version, wxTE_READONLY);
    TownHallRow(this, grid, &_townHallLevel);
    EfficiencyAndFlagRows(this, grid, *this);
    TextRow(this, grid, _("Remark:"), &_remark, wxTE_MULTILINE, _("(Up to 80 characters)"));
    TextRow(this, grid, _("Total Running Time:"), &_runningTime, wxTE_READONLY);

    auto* note = new wxTextCtrl(this, wxID_ANY,
                                _("Upload puts your current setting into your inventory. The efficiencies and "
                                  "the running time come from the current statistics."),
                                wxDefaultPosition, wxSize(-1, 50), wxTE_MULTILINE | wxTE_READONLY | wxTE_WORDWRAP);
    m_buttonUpload = new wxButton(this, ID_MARKET_UPLOAD, _("Upload"));
    Finish(this, grid, note, m_buttonUpload);

    m_buttonUpload->Bind(wxEVT_BUTTON, &DialogMarketUpload::OnButtonClickUpload, this);
}
