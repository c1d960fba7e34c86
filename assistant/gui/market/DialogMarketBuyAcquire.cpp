#include "assistant/gui/market/DialogMarketBuyAcquire.h"

#include "assistant/gui/market/MarketDialogLayout.h"

using namespace MarketDialogLayout;

DialogMarketBuyAcquire::DialogMarketBuyAcquire(wxWindow* parent, wxWindowID id, const wxString& title,
                                               const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    wxFlexGridSizer* grid = Grid();
    TextRow(this, grid, _("Version:"), &_version, wxTE_READONLY);
    NumberRow(this, grid, _("ID:"), &_id);
    TownHallRow(this, grid, &_townHallLevel)->Disable();
    for (wxCheckBox* box : EfficiencyAndFlagRows(this, grid, *this))
        box->Disable();
    TextRow(this, grid, _("Remark:"), &_remark, wxTE_MULTILINE | wxTE_READONLY, _("(Up to 80 characters)"));
    TextRow(this, grid, _("Total Running Time:"), &_runningTime, wxTE_READONLY);
    NumberRow(this, grid, _("Downloads:"), &_downloads);
    NumberRow(this, grid, _("Likes:"), &_likes);
    TextRow(this, grid, _("Uploader:"), &_uploader, wxTE_READONLY);
    TextRow(this, grid, _("Upload Date:"), &_uploadDate, wxTE_READONLY);

    m_buttonAcquire = new wxButton(this, ID_MARKET_BUY_ACQUIRE, _("Buy/Acquire"));
    Finish(this, grid, nullptr, m_buttonAcquire);

    m_buttonAcquire->Bind(wxEVT_BUTTON, &DialogMarketBuyAcquire::OnButtonClickAcquire, this);
}
