#include "assistant/gui/pages/FrameMain.h"

#include "assistant/gui/widgets/FrameMainLayout.h"
#include "assistant/gui/widgets/WorkArea.h"

#include <algorithm>

using namespace FrameMainLayout;

namespace {

// GTK leaves the row of tabs out of the notebook's size. The estimate (each title with about two
// character heights of padding) keeps the window from opening too narrow for its nine titles,
// which would hide some of them behind scroll arrows.
int TabRowWidth(const wxNotebook* notebook)
{
    const int padding = 2 * notebook->GetCharHeight();
    int width = 0;
    for (size_t page = 0; page < notebook->GetPageCount(); ++page)
        width += notebook->GetTextExtent(notebook->GetPageText(page)).x + padding;
    return width;
}

} // namespace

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
    m_topRow = new wxBoxSizer(wxHORIZONTAL);
    BuildRibbonBar(on);
    // In a narrow window the ribbon folds its panels up rather than push the header out of the
    // window: it alone takes what the row gains or loses, the header keeps the width it needs.
    m_ribbonBar->SetMinSize(wxSize(0, -1));
    m_topRow->Add(m_ribbonBar, 1, wxEXPAND | wxALL, 2);
    m_header = BuildHeader(on);
    m_topRow->Add(m_header, 0, wxEXPAND, 0);
    mainSizer->Add(m_topRow, 0, wxEXPAND, 0);

    auto* notebookRow = new wxBoxSizer(wxHORIZONTAL);
    // Tabs that do not fit scroll: GTK notebooks cannot wrap them onto further rows.
    m_notebookMain = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    // Every page is there under its title from the start; the Account page, which the window opens
    // on, is built here, the others once the subclass is there to fill them (BuildRemainingPages).
    m_panelOverview = AddScrolledPage(m_notebookMain, _("Overview"));
    m_panelTraining = AddScrolledPage(m_notebookMain, _("Training"));
    m_panelMatchCombat = AddScrolledPage(m_notebookMain, _("Match/Combat"));
    m_panelDonate = AddScrolledPage(m_notebookMain, _("Donate"));
    m_panelUpgrade = AddScrolledPage(m_notebookMain, _("Upgrade"));
    m_panelRealtime = AddScrolledPage(m_notebookMain, _("Realtime"));
    m_panelSystem = AddScrolledPage(m_notebookMain, _("System"));
    m_panelAccount = AddScrolledPage(m_notebookMain, _("Account"), true);
    m_panelGuider = AddScrolledPage(m_notebookMain, _("Guider"));
    BuildAccountPage(on);
    notebookRow->Add(m_notebookMain, 1, wxEXPAND | wxALL, 0);
    mainSizer->Add(notebookRow, 1, wxEXPAND, 0);

    SetSizer(mainSizer);
    FitToPages();

    ConnectEvents();
    m_notebookMain->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &FrameMain::OnMainPageChanged, this);
}

FrameMainWiring::SharedHandlers FrameMain::SharedHandlers()
{
    return {wxCommandEventHandler(FrameMain::OnCheckSettingChanged),
            wxCommandEventHandler(FrameMain::OnChoiceSettingChanged),
            wxCommandEventHandler(FrameMain::OnTextSettingChanged),
            wxCommandEventHandler(FrameMain::OnButtonClickPick),
            wxCommandEventHandler(FrameMain::OnButtonClickOtherTroops)};
}

void FrameMain::FitToPages()
{
    LayOutPages();
    OpenShowing(SizeShowingPages());
}

void FrameMain::LayOutPages()
{
    for (size_t page = 0; page < m_notebookMain->GetPageCount(); ++page)
        FitPage(*m_notebookMain->GetPage(page));
}

// The sizes were made for a smaller dialog font than GTK's. The window asks for the size that shows
// the pages; where the work area is smaller, or a page built later is larger, the pages scroll.
void FrameMain::OpenShowing(wxSize pagesSize)
{
    wxSize opening = GetSize();
    opening.IncTo(pagesSize);
    OpenInsideWorkArea(*this, opening);
    Layout();
}

std::span<const FrameMain::PageBuilder> FrameMain::RemainingPageBuilders()
{
    static constexpr PageBuilder builders[] = {
        [](FrameMain& frame, const FrameMainWiring& on) -> wxWindow& {
            frame.BuildOverviewPage(on);
            return *frame.m_panelOverview;
        },
        [](FrameMain& frame, const FrameMainWiring& on) -> wxWindow& {
            frame.BuildTrainingPage(on);
            return *frame.m_panelTraining;
        },
        [](FrameMain& frame, const FrameMainWiring& on) -> wxWindow& {
            frame.BuildDonatePage(on);
            return *frame.m_panelDonate;
        },
        [](FrameMain& frame, const FrameMainWiring& on) -> wxWindow& {
            frame.BuildUpgradePage(on);
            return *frame.m_panelUpgrade;
        },
        [](FrameMain& frame, const FrameMainWiring&) -> wxWindow& {
            frame.BuildRealtimePage();
            return *frame.m_panelRealtime;
        },
        [](FrameMain& frame, const FrameMainWiring& on) -> wxWindow& {
            frame.BuildSystemPage(on);
            return *frame.m_panelSystem;
        },
        [](FrameMain& frame, const FrameMainWiring&) -> wxWindow& {
            frame.BuildGuiderPage();
            return *frame.m_panelGuider;
        },
    };
    return builders;
}

void FrameMain::BuildRemainingPages()
{
    // An event raised while a page is built does not start another one inside it.
    while (!m_remainingPagesBuilt && !m_buildingPage)
        BuildNextRemainingPage();
}

void FrameMain::BuildNextRemainingPage()
{
    const std::span<const PageBuilder> builders = RemainingPageBuilders();
    m_buildingPage = true;
    if (m_remainingPagesMade == 0)
        m_firstRemainingRow = m_connections.size();
    wxWindow* built = nullptr;
    {
        const FrameMainWiring on(m_connections, SharedHandlers());
        built = &builders[m_remainingPagesMade++](*this, on);
    }
    // In the shown window GTK sizes the new page's controls at its next layout pass: laid out
    // later, they would be given the sizes they were created with, some smaller than they need
    // (GTK warns on the terminal).
    if (m_pagesFirst)
        FitPage(*built);
    if (m_remainingPagesMade == builders.size()) {
        m_remainingPagesBuilt = true;
        ConnectEvents(m_firstRemainingRow);
        OnRemainingPagesBuilt();
        // Shown, the window keeps the size and the place it has: the pages scroll where they need more.
        if (m_pagesFirst)
            LayOutPages();
        else
            FitToPages();
    }
    m_buildingPage = false;
}

void FrameMain::ShowThenBuildRemainingPages(wxSize pagesSize)
{
    OpenShowing(pagesSize);
    m_pagesFirst = std::make_unique<BeforeProgramEvents>([this] { BuildRemainingPages(); });
    // The program sends idle events only to the windows that ask for them.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    Bind(wxEVT_IDLE, &FrameMain::OnIdleBuildNextPage, this);
    Show(true);
}

void FrameMain::OnIdleBuildNextPage(wxIdleEvent& event)
{
    event.Skip();
    if (!m_pagesFirst)
        return;
    // One page each time: what came meanwhile is drawn and answered in between.
    if (!m_remainingPagesBuilt)
        BuildNextRemainingPage();
    if (!m_remainingPagesBuilt) {
        event.RequestMore();
        return;
    }
    m_pagesFirst.reset();
    SetExtraStyle(GetExtraStyle() & ~wxWS_EX_PROCESS_IDLE);
}

void FrameMain::OnMainPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    // A page opened before the others were built (before the main loop runs) has them built first.
    BuildRemainingPages();
    if (m_matchCombatBuilt || m_notebookMain->GetCurrentPage() != m_panelMatchCombat)
        return;
    m_matchCombatBuilt = true;
    const size_t firstRow = m_connections.size();
    const FrameMainWiring on(m_connections, SharedHandlers());
    BuildMatchCombatPage(on);
    FitPage(*m_panelMatchCombat);
    ConnectEvents(firstRow);
    OnPageBuilt(*m_panelMatchCombat);
}

wxSize FrameMain::SizeShowingPages() const
{
    wxSize largestPage;
    for (size_t page = 0; page < m_notebookMain->GetPageCount(); ++page)
        largestPage.IncTo(ContentSize(m_notebookMain->GetPage(page)));
    wxSize content = m_notebookMain->CalcSizeFromPage(largestPage);
    content.x = std::max({content.x, TabRowWidth(m_notebookMain),
                          m_ribbonBar->GetBestSize().x + 4 + m_header->GetMinSize().x});
    content.y += m_topRow->GetMinSize().y;
    return ClientToWindowSize(content);
}

FrameMain::~FrameMain()
{
    DisconnectEvents();
}

bool FrameMain::Destroy()
{
    // A window that goes builds no more pages.
    m_pagesFirst.reset();
    DisconnectEvents();
    return wxFrame::Destroy();
}

void FrameMain::ConnectEvents(size_t firstRow)
{
    for (size_t row = firstRow; row < m_connections.size(); ++row) {
        const FrameMainConnection& c = m_connections[row];
        if (c.control)
            c.control->Connect(c.type, c.handler, nullptr, this);
        else
            Connect(c.id, c.type, c.handler);
    }
}

void FrameMain::DisconnectEvents()
{
    m_notebookMain->Unbind(wxEVT_NOTEBOOK_PAGE_CHANGED, &FrameMain::OnMainPageChanged, this);
    for (const auto& c : m_connections) {
        if (c.control)
            c.control->Disconnect(c.type, c.handler, nullptr, this);
        else
            Disconnect(c.id, c.type, c.handler);
    }
    m_connections.clear();
}
