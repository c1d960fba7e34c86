#include "assistant/gui/pages/FrameMain.h"

#include "assistant/gui/widgets/FrameMainLayout.h"

using namespace FrameMainLayout;

void FrameMain::BuildAccountPage(const FrameMainWiring& on)
{
    wxWindow* page = m_panelAccount;
    const auto button = [&on](wxButton* control, wxObjectEventFunction handler) {
        return on.On(control, wxEVT_BUTTON, handler);
    };
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);

    auto* accountRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelAccount = Label(page, _("Account:"));
    PlaceCentred(accountRow, m_labelAccount);
    m_textAccount = new wxTextCtrl(page, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                   wxDefaultSize, wxTE_READONLY | wxBORDER_NONE);
    PlaceCentred(accountRow, m_textAccount);
    m_buttonLogin = button(new wxButton(page, ID_BUTTON_LOGIN, _("Login")),
                           wxCommandEventHandler(FrameMain::OnButtonClickLogin));
    Place(accountRow, m_buttonLogin);
    m_buttonRegister =
        button(WithColour(new wxButton(page, wxID_ANY, _("Register")), Colour::Green),
               wxCommandEventHandler(FrameMain::OnButtonClickRegister));
    Place(accountRow, m_buttonRegister);
    m_buttonBulletin = button(new wxButton(page, wxID_ANY, _("Bulletin")),
                              wxCommandEventHandler(FrameMain::OnButtonClickBulletin));
    Place(accountRow, m_buttonBulletin);
    pageSizer->Add(accountRow, 0, wxEXPAND, 0);

    auto* actions = FlexGrid(3);
    m_buttonModifyPassword =
        button(new wxButton(page, wxID_ANY, _("Modify Password")),
               wxCommandEventHandler(FrameMain::OnButtonClickModifyPassword));
    Place(actions, m_buttonModifyPassword);
    m_buttonUpdateAccountInfo =
        button(new wxButton(page, wxID_ANY, _("Update Account Info")),
               wxCommandEventHandler(FrameMain::OnButtonClickUpdateAccountInfo));
    Place(actions, m_buttonUpdateAccountInfo);
    m_buttonAccountStats =
        button(new wxButton(page, wxID_ANY, _("Account Stats")),
               wxCommandEventHandler(FrameMain::OnButtonClickAccountStats));
    Place(actions, m_buttonAccountStats);
    pageSizer->Add(actions, 0, wxEXPAND, 0);

    auto* history = new wxBoxSizer(wxVERTICAL);
    auto* queryRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelActivitiesHistory = Label(page, _("Activities History:(15 days most)"));
    PlaceCentred(queryRow, m_labelActivitiesHistory);
    AddStretchSpacer(queryRow);
    m_labelStartDate = Label(page, _("Start Date:"));
    PlaceCentred(queryRow, m_labelStartDate);
    m_dateStart = new wxDatePickerCtrl(page, wxID_ANY, wxDefaultDateTime, wxDefaultPosition,
                                       wxDefaultSize, wxDP_DEFAULT);
    PlaceCentred(queryRow, m_dateStart);
    m_buttonQuery =
        button(new wxButton(page, wxID_ANY, _("Query"), wxDefaultPosition, wxSize(60, -1)),
               wxCommandEventHandler(FrameMain::OnButtonClickQuery));
    Place(queryRow, m_buttonQuery);
    m_labelTwoMinutes = Label(page, _("(2 minutes)"));
    PlaceCentred(queryRow, m_labelTwoMinutes);
    history->Add(queryRow, 0, wxEXPAND, 0);
    m_listActivities = new wxListCtrl(page, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxLC_REPORT | wxLC_SINGLE_SEL);
    history->Add(m_listActivities, 1, wxALL | wxEXPAND, kBorder);
    pageSizer->Add(history, 1, wxEXPAND, 0);

    // The window opens on this page.
    page->SetSizer(pageSizer);
}
