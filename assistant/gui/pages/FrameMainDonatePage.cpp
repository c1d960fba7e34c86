#include "assistant/gui/pages/FrameMain.h"

#include "assistant/gui/widgets/FrameMainLayout.h"

using namespace FrameMainLayout;

void FrameMain::BuildDonatePage(const FrameMainWiring& on)
{
    wxWindow* page = m_panelDonate;
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);

    m_checkAlwaysOpenChatPanel = on.Check(WithColour(
        BoundCheck(page, _("Always open Chat Panel"), &m_donateAlwaysCheck), Colour::Green));
    Place(pageSizer, m_checkAlwaysOpenChatPanel);

    auto* filterRow = new wxBoxSizer(wxHORIZONTAL);
    m_checkSkipRequestWithClan = on.Check(WithColour(
        BoundCheck(page, _("Skip request with 'clan'"), &m_donateNoForClan), Colour::Green));
    Place(filterRow, m_checkSkipRequestWithClan);
    m_checkSkipRequestWithNo = on.Check(WithColour(
        BoundCheck(page, _("Skip request with 'no'"), &m_donateNoForAllBut), Colour::Green));
    Place(filterRow, m_checkSkipRequestWithNo);
    pageSizer->Add(filterRow, 0, wxEXPAND, 0);

    auto* orderRow = new wxBoxSizer(wxHORIZONTAL);
    m_buttonMoveUp = on.On(new wxButton(page, wxID_ANY, _("Move Up")), wxEVT_BUTTON,
                           wxCommandEventHandler(FrameMain::OnButtonClickMoveUp));
    Place(orderRow, m_buttonMoveUp);
    m_buttonMoveDown = on.On(new wxButton(page, wxID_ANY, _("Move Down")), wxEVT_BUTTON,
                             wxCommandEventHandler(FrameMain::OnButtonClickMoveDown));
    Place(orderRow, m_buttonMoveDown);
    m_labelHigherPriority = Label(page, _("The previous has a higher priority."));
    // Expanding already fills the row's height; a vertical alignment beside it has no effect.
    Place(orderRow, m_labelHigherPriority, wxEXPAND);
    pageSizer->Add(orderRow, 0, wxEXPAND, 0);

    // Empty: the subclass attaches the donation-rule model and its columns.
    m_dataViewDonate =
        new wxDataViewCtrl(page, wxID_ANY, wxDefaultPosition, wxSize(-1, 400), 0);
    // Its events are caught on the frame for any window: it is the frame's only data view.
    on.OnFrame(wxEVT_DATAVIEW_ITEM_EDITING_DONE,
               wxDataViewEventHandler(FrameMain::OnDonateEditingDone));
    on.OnFrame(wxEVT_DATAVIEW_ITEM_EDITING_STARTED,
               wxDataViewEventHandler(FrameMain::OnDonateEditingStarted));
    on.OnFrame(wxEVT_DATAVIEW_ITEM_START_EDITING,
               wxDataViewEventHandler(FrameMain::OnDonateStartEditing));
    on.OnFrame(wxEVT_DATAVIEW_ITEM_VALUE_CHANGED,
               wxDataViewEventHandler(FrameMain::OnDonateValueChanged));
    Place(pageSizer, m_dataViewDonate, wxEXPAND);

    auto* joinRow = new wxBoxSizer(wxHORIZONTAL);
    m_checkHandleJoinClanRequest = on.Check(WithColour(
        BoundCheck(page, _("Handle Join Clan Request"), &m_handleJoinClanRequest),
        Colour::Green));
    PlaceCentred(joinRow, m_checkHandleJoinClanRequest);
    m_choiceHandleType = on.Choice(BoundChoice(
        page, {_("Deny All"), _("Accept All"), _("Accept message contains 'quillfern'")},
        &m_handleType));
    Place(joinRow, m_choiceHandleType);
    pageSizer->Add(joinRow, 0, wxEXPAND, 0);

    page->SetSizer(pageSizer);
}
