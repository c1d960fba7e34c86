#include "assistant/gui/market/FrameMarket.h"

#include "assistant/gui/widgets/FrameMainLayout.h"
#include "assistant/gui/widgets/WorkArea.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

using FrameMainLayout::kBorder;
using FrameMainLayout::Place;
using FrameMainLayout::PlaceCentred;

namespace {

wxListCtrl* ReportList(wxWindow* parent)
{
    return new wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
}

// A row of controls above a list that takes the rest of the height.
void FinishPage(wxWindow* page, wxSizer* row, wxListCtrl* list)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 0, wxEXPAND, 0);
    sizer->Add(list, 1, wxALL | wxEXPAND, kBorder);
    page->SetSizer(sizer);
}

} // namespace

FrameMarket::FrameMarket(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style)
{
    // Validation and transfers reach the choice on the notebook page.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
    SetSizeHints(wxSize(640, 480), wxDefaultSize);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);

    m_notebook = new wxNotebook(this, wxID_ANY);

    m_pageMarket = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* marketRow = new wxBoxSizer(wxHORIZONTAL);
    PlaceCentred(marketRow, FrameMainLayout::Label(m_pageMarket, _("Town Hall Level:")));
    m_choiceTownHall = FrameMainLayout::BoundChoice(
        m_pageMarket, {_("Level 6"), _("Level 7"), _("Level 8"), _("Level 9"), _("Level 10"), _("Any Level")},
        &_townHallLevel, wxDefaultSize, 5);
    PlaceCentred(marketRow, m_choiceTownHall);
    m_buttonList = new wxButton(m_pageMarket, ID_MARKET_LIST, _("List"));
    PlaceCentred(marketRow, m_buttonList);
    marketRow->AddStretchSpacer();
    m_buttonAcquire = new wxButton(m_pageMarket, ID_MARKET_ACQUIRE, _("Buy/Acquire"));
    PlaceCentred(marketRow, m_buttonAcquire);
    m_buttonLike = new wxButton(m_pageMarket, ID_MARKET_LIKE, _("Like"));
    PlaceCentred(marketRow, m_buttonLike);
    _listMarket = ReportList(m_pageMarket);
    FinishPage(m_pageMarket, marketRow, _listMarket);
    m_notebook->AddPage(m_pageMarket, _("Market"), true);

    m_pageBillboard = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* billboardRow = new wxBoxSizer(wxHORIZONTAL);
    m_buttonUploadBillboard = new wxButton(m_pageBillboard, wxID_ANY, _("Upload"));
    PlaceCentred(billboardRow, m_buttonUploadBillboard);
    PlaceCentred(billboardRow, FrameMainLayout::Label(m_pageBillboard, _("One user has one record at most.")));
    _listBillboard = ReportList(m_pageBillboard);
    FinishPage(m_pageBillboard, billboardRow, _listBillboard);
    m_notebook->AddPage(m_pageBillboard, _("Billboard"), false);

    frameSizer->Add(m_notebook, 3, wxALL | wxEXPAND, kBorder);

    m_panelInventory = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* inventorySizer = new wxBoxSizer(wxVERTICAL);
    Place(inventorySizer, FrameMainLayout::Label(m_panelInventory, _("My Inventory:")));
    _listInventory = ReportList(m_panelInventory);
    inventorySizer->Add(_listInventory, 1, wxALL | wxEXPAND, kBorder);
    auto* inventoryRow = new wxBoxSizer(wxHORIZONTAL);
    m_buttonUpload = new wxButton(m_panelInventory, ID_INVENTORY_UPLOAD, _("Upload"));
    Place(inventoryRow, m_buttonUpload);
    m_buttonDownload = new wxButton(m_panelInventory, ID_INVENTORY_DOWNLOAD, _("Download"));
    Place(inventoryRow, m_buttonDownload);
    m_buttonRemove = new wxButton(m_panelInventory, ID_INVENTORY_REMOVE, _("Remove"));
    Place(inventoryRow, m_buttonRemove);
    inventorySizer->Add(inventoryRow, 0, wxEXPAND, 0);
    m_panelInventory->SetSizer(inventorySizer);
    frameSizer->Add(m_panelInventory, 2, wxEXPAND, 0);

    SetSizer(frameSizer);
    Layout();
    OpenInsideWorkArea(*this, GetSize());

    Bind(wxEVT_CLOSE_WINDOW, &FrameMarket::OnClose, this);
    for (wxButton* button : {m_buttonList, m_buttonAcquire, m_buttonLike})
        button->Bind(wxEVT_BUTTON, &FrameMarket::OnButtonClickMarketPage, this);
    _listMarket->Bind(wxEVT_LIST_COL_CLICK, &FrameMarket::OnListColClickMarket, this);
    _listMarket->Bind(wxEVT_LIST_ITEM_DESELECTED, &FrameMarket::OnListItemDeselectedMarket, this);
    _listMarket->Bind(wxEVT_LIST_ITEM_SELECTED, &FrameMarket::OnListItemSelectedMarket, this);
    m_buttonUploadBillboard->Bind(wxEVT_BUTTON, &FrameMarket::OnButtonClickUploadBillboard, this);
    _listInventory->Bind(wxEVT_LIST_ITEM_DESELECTED, &FrameMarket::OnListItemDeselectedInventory, this);
    _listInventory->Bind(wxEVT_LIST_ITEM_SELECTED, &FrameMarket::OnListItemSelectedInventory, this);
    for (wxButton* button : {m_buttonUpload, m_buttonDownload, m_buttonRemove})
        button->Bind(wxEVT_BUTTON, &FrameMarket::OnButtonClickInventory, this);
}
