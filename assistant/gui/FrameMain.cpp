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

    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    auto* topRow = new wxBoxSizer(wxHORIZONTAL);
    BuildRibbonBar();
    topRow->Add(m_ribbonBar, 1, wxEXPAND | wxALL, 2);
    wxSizer* header = BuildHeader();
    topRow->Add(header, 1, wxEXPAND, 0);
    mainSizer->Add(topRow, 0, wxEXPAND, 0);

    auto* notebookRow = new wxBoxSizer(wxHORIZONTAL);
    // Tabs that do not fit scroll: GTK notebooks cannot wrap them onto further rows.
    m_notebookMain = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    BuildOverviewPage();
    BuildTrainingPage();
    BuildMatchCombatPage();
    BuildDonatePage();
    BuildUpgradePage();
    BuildRealtimePage();
    BuildSystemPage();
    BuildAccountPage();
    BuildGuiderPage();
    notebookRow->Add(m_notebookMain, 1, wxEXPAND | wxALL, 0);
    mainSizer->Add(notebookRow, 1, wxEXPAND, 0);

    SetSizer(mainSizer);
    GrowToContents(topRow, header, notebookRow);
    Layout();
    Centre(wxBOTH);

    ConnectEvents();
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

FrameMainConnections FrameMain::FrameConnections()
{
    return {
        OnFrame(wxEVT_CLOSE_WINDOW, wxCloseEventHandler(FrameMain::OnClose)),
        OnFrame(wxEVT_ICONIZE, wxIconizeEventHandler(FrameMain::OnIconize)),
        OnFrame(wxEVT_LEFT_DOWN, wxMouseEventHandler(FrameMain::OnLeftButtonDown)),
        OnFrame(wxEVT_RIBBONTOOLBAR_CLICKED,
                wxRibbonToolBarEventHandler(FrameMain::OnRibbonToolStartStop),
                ID_RIBBON_START_STOP),
        OnFrame(wxEVT_RIBBONTOOLBAR_CLICKED,
                wxRibbonToolBarEventHandler(FrameMain::OnRibbonToolPause), ID_RIBBON_PAUSE),
        OnFrame(wxEVT_RIBBONTOOLBAR_CLICKED,
                wxRibbonToolBarEventHandler(FrameMain::OnRibbonToolShowHideBS),
                ID_RIBBON_SHOW_HIDE_BS),
        OnFrame(wxEVT_RIBBONTOOLBAR_CLICKED,
                wxRibbonToolBarEventHandler(FrameMain::OnRibbonToolLoad), ID_RIBBON_LOAD),
        OnFrame(wxEVT_RIBBONTOOLBAR_CLICKED,
                wxRibbonToolBarEventHandler(FrameMain::OnRibbonToolSave), ID_RIBBON_SAVE),
        OnFrame(wxEVT_RIBBONTOOLBAR_CLICKED,
                wxRibbonToolBarEventHandler(FrameMain::OnRibbonToolSaveAs), ID_RIBBON_SAVE_AS),
        OnFrame(wxEVT_RIBBONTOOLBAR_CLICKED,
                wxRibbonToolBarEventHandler(FrameMain::OnRibbonToolCOCLanguage),
                ID_RIBBON_COC_CHINESE),
        OnFrame(wxEVT_RIBBONTOOLBAR_CLICKED,
                wxRibbonToolBarEventHandler(FrameMain::OnRibbonToolCOCLanguage),
                ID_RIBBON_COC_ENGLISH),
        OnFrame(wxEVT_RIBBONTOOLBAR_CLICKED,
                wxRibbonToolBarEventHandler(FrameMain::OnRibbonToolHelp), ID_RIBBON_HELP),
    };
}

FrameMainConnections FrameMain::HeaderConnections()
{
    return {OnControl(m_choiceCOCClient, wxEVT_CHOICE,
                      wxCommandEventHandler(FrameMain::OnChoiceCOCClient))};
}

void FrameMain::ConnectEvents()
{
    // The order is the creation order of the controls: the frame and its ribbon, the header,
    // then the pages as the notebook shows them.
    const FrameMainConnections parts[] = {
        FrameConnections(),          HeaderConnections(),        OverviewPageConnections(),
        TrainingPageConnections(),   MatchCombatPageConnections(), DonatePageConnections(),
        UpgradePageConnections(),    SystemPageConnections(),    AccountPageConnections(),
    };
    for (const auto& part : parts)
        m_connections.insert(m_connections.end(), part.begin(), part.end());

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
