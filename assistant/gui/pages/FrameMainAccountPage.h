#pragma once

#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Window id of the Account page's "Login" button.
constexpr int ID_BUTTON_LOGIN = 1000;

// The Account page: the account with the maker's server and its activity history. It edits no
// settings.
struct FrameMainAccountPage {
    wxPanel* m_panelAccount = nullptr;
    wxStaticText* m_labelAccount = nullptr;
    wxTextCtrl* m_textAccount = nullptr;
    wxButton* m_buttonLogin = nullptr;
    wxButton* m_buttonRegister = nullptr;
    wxButton* m_buttonBulletin = nullptr;
    wxButton* m_buttonModifyPassword = nullptr;
    wxButton* m_buttonUpdateAccountInfo = nullptr;
    wxButton* m_buttonAccountStats = nullptr;
    wxStaticText* m_labelActivitiesHistory = nullptr;
    wxStaticText* m_labelStartDate = nullptr;
    wxDatePickerCtrl* m_dateStart = nullptr;
    wxButton* m_buttonQuery = nullptr;
    wxStaticText* m_labelTwoMinutes = nullptr;
    wxListCtrl* m_listActivities = nullptr;
};
