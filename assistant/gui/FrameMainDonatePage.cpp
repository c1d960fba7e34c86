#include "assistant/gui/FrameMain.h"

#include "assistant/gui/FrameMainLayout.h"

using namespace FrameMainLayout;

void FrameMain::BuildDonatePage()
{
    wxPanel* page = m_panelDonate = PagePanel(m_notebookMain);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);

    m_checkAlwaysOpenChatPanel = WithColour(
        BoundCheck(page, _("Always open Chat Panel"), &m_donateAlwaysCheck), Colour::Green);
    Place(pageSizer, m_checkAlwaysOpenChatPanel);

    auto* filterRow = new wxBoxSizer(wxHORIZONTAL);
    m_checkSkipRequestWithClan = WithColour(
        BoundCheck(page, _("Skip request with 'clan'"), &m_donateNoForClan), Colour::Green);
    Place(filterRow, m_checkSkipRequestWithClan);
    m_checkSkipRequestWithNo = WithColour(
        BoundCheck(page, _("Skip request with 'no'"), &m_donateNoForAllBut), Colour::Green);
    Place(filterRow, m_checkSkipRequestWithNo);
    pageSizer->Add(filterRow, 0, wxEXPAND, 0);

    auto* orderRow = new wxBoxSizer(wxHORIZONTAL);
    m_buttonMoveUp = new wxButton(page, wxID_ANY, _("Move Up"));
    Place(orderRow, m_buttonMoveUp);
    m_buttonMoveDown = new wxButton(page, wxID_ANY, _("Move Down"));
    Place(orderRow, m_buttonMoveDown);
    m_labelHigherPriority = Label(page, _("The previous has a higher priority."));
    // Expanding already fills the row's height; a vertical alignment beside it has no effect.
    Place(orderRow, m_labelHigherPriority, wxEXPAND);
    pageSizer->Add(orderRow, 0, wxEXPAND, 0);

    // Empty: the subclass attaches the donation-rule model and its columns.
    m_dataViewDonate =
        new wxDataViewCtrl(page, wxID_ANY, wxDefaultPosition, wxSize(-1, 400), 0);
    Place(pageSizer, m_dataViewDonate, wxEXPAND);

    auto* joinRow = new wxBoxSizer(wxHORIZONTAL);
    m_checkHandleJoinClanRequest = WithColour(
        BoundCheck(page, _("Handle Join Clan Request"), &m_handleJoinClanRequest),
        Colour::Green);
    PlaceCentred(joinRow, m_checkHandleJoinClanRequest);
    m_choiceHandleType = BoundChoice(
        page, {_("Deny All"), _("Accept All"), _("Accept message contains 'quillfern'")},
        &m_handleType);
    Place(joinRow, m_choiceHandleType);
    pageSizer->Add(joinRow, 0, wxEXPAND, 0);

    FinishPage(m_notebookMain, page, pageSizer, _("Donate"));
}

FrameMainConnections FrameMain::DonatePageConnections()
{
    const auto check = wxCommandEventHandler(FrameMain::OnCheckSettingChanged);
    return {
        OnControl(m_checkAlwaysOpenChatPanel, wxEVT_CHECKBOX, check),
        OnControl(m_checkSkipRequestWithClan, wxEVT_CHECKBOX, check),
        OnControl(m_checkSkipRequestWithNo, wxEVT_CHECKBOX, check),
        OnControl(m_buttonMoveUp, wxEVT_BUTTON,
                  wxCommandEventHandler(FrameMain::OnButtonClickMoveUp)),
        OnControl(m_buttonMoveDown, wxEVT_BUTTON,
                  wxCommandEventHandler(FrameMain::OnButtonClickMoveDown)),
        // The data view's events are caught on the frame for any window: it is the frame's only
        // data view.
        OnFrame(wxEVT_DATAVIEW_ITEM_EDITING_DONE,
                wxDataViewEventHandler(FrameMain::OnDonateEditingDone)),
        OnFrame(wxEVT_DATAVIEW_ITEM_EDITING_STARTED,
                wxDataViewEventHandler(FrameMain::OnDonateEditingStarted)),
        OnFrame(wxEVT_DATAVIEW_ITEM_START_EDITING,
                wxDataViewEventHandler(FrameMain::OnDonateStartEditing)),
        OnFrame(wxEVT_DATAVIEW_ITEM_VALUE_CHANGED,
                wxDataViewEventHandler(FrameMain::OnDonateValueChanged)),
        OnControl(m_checkHandleJoinClanRequest, wxEVT_CHECKBOX, check),
        OnControl(m_choiceHandleType, wxEVT_CHOICE,
                  wxCommandEventHandler(FrameMain::OnChoiceSettingChanged)),
    };
}
