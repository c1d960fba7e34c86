#include "assistant/gui/FrameMain.h"

#include "assistant/gui/FrameMainLayout.h"

#include <algorithm>

using namespace FrameMainLayout;

FrameMain::FrameMain(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style, wxASCII_STR(wxFrameNameStr))
{
    SetSizeHints(wxSize(586, 680), wxDefaultSize);
    // One validation or transfer on the frame reaches every page and sub-page.
    SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY | wxWS_EX_PROCESS_UI_UPDATES);
    SetBackgroundColour(ColourOf(Colour::Window));

    const FrameMainWiring on(m_connections, SharedHandlers());
    on.OnFrame(wxEVT_CLOSE_WINDOW, wxCloseEventHandler(FrameMain::OnClose));
    on.OnFrame(wxEVT_ICONIZE, wxIconizeEventHandler(FrameMain::OnIconize));
    on.OnFrame(wxEVT_LEFT_DOWN, wxMouseEventHandler(FrameMain::OnLeftButtonDown));

    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    auto* topRow = new wxBoxSizer(wxHORIZONTAL);
    BuildRibbonBar(on);
    topRow->Add(m_ribbonBar, 1, wxEXPAND | wxALL, 2);
    wxSizer* header = BuildHeader(on);
    topRow->Add(header, 1, wxEXPAND, 0);
    mainSizer->Add(topRow, 0, wxEXPAND, 0);

    auto* notebookRow = new wxBoxSizer(wxHORIZONTAL);
    // Tabs that do not fit scroll: GTK notebooks cannot wrap them onto further rows.
    m_notebookMain = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    BuildOverviewPage(on);
    BuildTrainingPage(on);
    BuildMatchCombatPage(on);
    BuildDonatePage(on);
    BuildUpgradePage(on);
    BuildRealtimePage();
    BuildSystemPage(on);
    BuildAccountPage(on);
    BuildGuiderPage();
    notebookRow->Add(m_notebookMain, 1, wxEXPAND | wxALL, 0);
    mainSizer->Add(notebookRow, 1, wxEXPAND, 0);

    SetSizer(mainSizer);
    GrowToContents(topRow, header, notebookRow);
    Layout();
    Centre(wxBOTH);

    ConnectEvents();
}

FrameMainWiring::SharedHandlers FrameMain::SharedHandlers()
{
    return {wxCommandEventHandler(FrameMain::OnCheckSettingChanged),
            wxCommandEventHandler(FrameMain::OnChoiceSettingChanged),
            wxCommandEventHandler(FrameMain::OnTextSettingChanged),
            wxCommandEventHandler(FrameMain::OnButtonClickPick),
            wxCommandEventHandler(FrameMain::OnButtonClickOtherTroops)};
}

// The sizes were made for a smaller dialog font than GTK's: rather than clip the ribbon, the header
// or a page, the window grows to what they need and may not shrink below it.
void FrameMain::GrowToContents(wxSizer* topRow, wxSizer* header, wxSizer* notebookRow)
{
    wxSize needed = notebookRow->GetMinSize();
    needed.x = std::max(needed.x, m_ribbonBar->GetBestSize().x + 4 + header->GetMinSize().x);
    needed.y += topRow->GetMinSize().y;
    needed = ClientToWindowSize(needed);
    wxSize minimum = GetMinSize();
    minimum.IncTo(needed);
    SetMinSize(minimum);
    wxSize opening = GetSize();
    opening.IncTo(needed);
    SetSize(opening);
}

FrameMain::~FrameMain()
{
    DisconnectEvents();
}

bool FrameMain::Destroy()
{
    DisconnectEvents();
    return wxFrame::Destroy();
}

void FrameMain::ConnectEvents()
{
    for (const auto& c : m_connections) {
        if (c.control)
            c.control->Connect(c.type, c.handler, nullptr, this);
        else
            Connect(c.id, c.type, c.handler);
    }
}

void FrameMain::DisconnectEvents()
{
    for (const auto& c : m_connections) {
        if (c.control)
            c.control->Disconnect(c.type, c.handler, nullptr, this);
        else
            Disconnect(c.id, c.type, c.handler);
    }
    m_connections.clear();
}
