#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/panel.h>
#include <wx/stattext.h>

// The Donate page: chat and request filters, the donation rules (model and columns come from the
// subclass) and the handling of join-clan requests.
struct FrameMainDonatePage {
    wxPanel* m_panelDonate = nullptr;
    wxCheckBox* m_checkAlwaysOpenChatPanel = nullptr;
    wxCheckBox* m_checkSkipRequestWithClan = nullptr;
    wxCheckBox* m_checkSkipRequestWithNo = nullptr;
    wxButton* m_buttonMoveUp = nullptr;
    wxButton* m_buttonMoveDown = nullptr;
    wxStaticText* m_labelHigherPriority = nullptr;
    wxDataViewCtrl* m_dataViewDonate = nullptr;
    wxCheckBox* m_checkHandleJoinClanRequest = nullptr;
    wxChoice* m_choiceHandleType = nullptr;

    // donate.donateAlwaysCheck, donate.donateNoForClan, donate.donateNoForAllBut,
    // donate.handleJoinClanRequest, donate.handleType (0 deny all, 1 accept all, 2 accept by
    // message).
    bool m_donateAlwaysCheck = false;
    bool m_donateNoForClan = false;
    bool m_donateNoForAllBut = false;
    bool m_handleJoinClanRequest = false;
    int m_handleType = 0;
};
