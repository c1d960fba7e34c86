#pragma once

// The generated layout of the settings market window: a notebook with the market and billboard
// pages above the player's inventory. The handlers' defaults only skip the event; GUIFrameMarket
// gives them their work.

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>

class FrameMarket : public wxFrame {
public:
    enum {
        ID_MARKET_LIST = 1009,
        ID_MARKET_ACQUIRE = 1010,
        ID_MARKET_LIKE = 1011,
        ID_INVENTORY_UPLOAD = 1012,
        ID_INVENTORY_DOWNLOAD = 1013,
        ID_INVENTORY_REMOVE = 1014,
    };

    FrameMarket(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = _("Market/Inventory/Billboard"),
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(1100, 720),
                long style = wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL);

protected:
    // The town-hall choice's selected index, after a transfer from the window.
    int _townHallLevel = 5;

    wxNotebook* m_notebook;
    wxPanel* m_pageMarket;
    wxChoice* m_choiceTownHall;
    wxButton* m_buttonList;
    wxButton* m_buttonAcquire;
    wxButton* m_buttonLike;
    wxListCtrl* _listMarket;
    wxPanel* m_pageBillboard;
    wxButton* m_buttonUploadBillboard;
    wxListCtrl* _listBillboard;
    wxPanel* m_panelInventory;
    wxListCtrl* _listInventory;
    wxButton* m_buttonUpload;
    wxButton* m_buttonDownload;
    wxButton* m_buttonRemove;

    virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void OnButtonClickMarketPage(wxCommandEvent& event) { event.Skip(); }
    virtual void OnListColClickMarket(wxListEvent& event) { event.Skip(); }
    virtual void OnListItemDeselectedMarket(wxListEvent& event) { event.Skip(); }
    virtual void OnListItemSelectedMarket(wxListEvent& event) { event.Skip(); }
    virtual void OnButtonClickUploadBillboard(wxCommandEvent& event) { event.Skip(); }
    virtual void OnListItemDeselectedInventory(wxListEvent& event) { event.Skip(); }
    virtual void OnListItemSelectedInventory(wxListEvent& event) { event.Skip(); }
    virtual void OnButtonClickInventory(wxCommandEvent& event) { event.Skip(); }
};
