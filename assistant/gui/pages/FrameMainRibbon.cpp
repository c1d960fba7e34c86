#include "assistant/gui/pages/FrameMain.h"

#include "assistant/gui/widgets/FrameMainLayout.h"

#include <wx/ribbon/art.h>

#include <algorithm>

using namespace FrameMainLayout;

namespace {

// The maker's home page.
constexpr const char* kHomePageUrl = "https://www.quillfern.example/";

// Ribbon tools keep their image even when its file is missing: the ribbon refuses a tool without
// a valid bitmap, so a missing file leaves an empty one of the usual size instead.
wxBitmap ToolImage(const char* path)
{
    wxBitmap image = LoadImage(path);
    if (image.IsOk())
        return image;
    wxImage blank(48, 48);
    blank.SetAlpha();
    std::fill_n(blank.GetAlpha(), 48 * 48, 0);
    return wxBitmap(blank);
}

struct ToolRow {
    int id;
    wxRibbonButtonKind kind;
    wxString help;
    const char* image;
    // A click reaches the frame as a tool-bar event with the tool's id; it is caught there.
    wxObjectEventFunction handler;
};

wxRibbonToolBar* AddToolPanel(wxRibbonPage* page, wxRibbonPanel*& panel, wxWindowID panelId,
                              const wxString& label, wxWindowID toolBarId,
                              std::initializer_list<ToolRow> tools, const FrameMainWiring& on)
{
    panel = new wxRibbonPanel(page, panelId, label, wxNullBitmap, wxDefaultPosition,
                              wxDefaultSize, wxRIBBON_PANEL_DEFAULT_STYLE);
    auto* toolBar = new wxRibbonToolBar(panel, toolBarId, wxDefaultPosition, wxDefaultSize, 0);
    for (const auto& tool : tools) {
        toolBar->AddTool(tool.id, ToolImage(tool.image), tool.help, tool.kind);
        on.OnFrame(wxEVT_RIBBONTOOLBAR_CLICKED, tool.handler, tool.id);
    }
    return toolBar;
}

} // namespace

void FrameMain::BuildRibbonBar(const FrameMainWiring& on)
{
    m_ribbonBar = new wxRibbonBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxRIBBON_BAR_DEFAULT_STYLE);
    m_ribbonBar->SetArtProvider(new wxRibbonMSWArtProvider);
    m_ribbonPageCommon = new wxRibbonPage(m_ribbonBar, wxID_ANY, _("Common"), wxNullBitmap, 0);

    m_ribbonToolsRobot = AddToolPanel(
        m_ribbonPageCommon, m_ribbonPanelRobot, wxID_ANY, _("Robot"), wxID_ANY,
        {{ID_RIBBON_START_STOP, wxRIBBON_BUTTON_NORMAL, _("Start/Stop the robot."),
          "data/res/start_48.png",
          wxRibbonToolBarEventHandler(FrameMain::OnRibbonToolStartStop)},
         {ID_RIBBON_PAUSE, wxRIBBON_BUTTON_NORMAL, _("Pause/UnPause the robot."),
          "data/res/pause.png", wxRibbonToolBarEventHandler(FrameMain::OnRibbonToolPause)},
         {ID_RIBBON_SHOW_HIDE_BS, wxRIBBON_BUTTON_NORMAL, _("Show/Hide BlueStacks window."),
          "data/res/hide_48.png",
          wxRibbonToolBarEventHandler(FrameMain::OnRibbonToolShowHideBS)}},
        on);
    m_ribbonToolsSettings = AddToolPanel(
        m_ribbonPageCommon, m_ribbonPanelSettings, wxID_ANY, _("Settings"), wxID_ANY,
        {{ID_RIBBON_LOAD, wxRIBBON_BUTTON_NORMAL, _("Load config from file."),
          "data/res/open_48.png", wxRibbonToolBarEventHandler(FrameMain::OnRibbonToolLoad)},
         {ID_RIBBON_SAVE, wxRIBBON_BUTTON_NORMAL, _("Save config to file."),
          "data/res/save_48.png", wxRibbonToolBarEventHandler(FrameMain::OnRibbonToolSave)},
         {ID_RIBBON_SAVE_AS, wxRIBBON_BUTTON_NORMAL, _("Save config to another file."),
          "data/res/save_as.png", wxRibbonToolBarEventHandler(FrameMain::OnRibbonToolSaveAs)}},
        on);
    // Two independent toggles: the subclass sets which one shows pressed. One handler serves
    // both; the event's id tells them apart.
    const auto language = wxRibbonToolBarEventHandler(FrameMain::OnRibbonToolCOCLanguage);
    m_ribbonToolsCOCLanguage = AddToolPanel(
        m_ribbonPageCommon, m_ribbonPanelCOCLanguage, wxID_ANY, _("COC Language"),
        ID_RIBBON_COC_LANGUAGE_BAR,
        {{ID_RIBBON_COC_CHINESE, wxRIBBON_BUTTON_TOGGLE, _("Set COC language to Chinese."),
          "data/res/Chinese.png", language},
         {ID_RIBBON_COC_ENGLISH, wxRIBBON_BUTTON_TOGGLE, _("Set COC language to English."),
          "data/res/English.png", language}},
        on);
    m_ribbonToolsHelp = AddToolPanel(
        m_ribbonPageCommon, m_ribbonPanelHelp, ID_RIBBON_HELP, _("Help"), wxID_ANY,
        {{ID_RIBBON_HELP, wxRIBBON_BUTTON_NORMAL, wxEmptyString, "data/res/help_48.png",
          wxRibbonToolBarEventHandler(FrameMain::OnRibbonToolHelp)}},
        on);
    m_ribbonBar->Realize();
}

wxSizer* FrameMain::BuildHeader(const FrameMainWiring& on)
{
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* linkGrid = FlexGrid(2);
    m_linkHomePage = new wxHyperlinkCtrl(this, wxID_ANY, _("Home Page"), kHomePageUrl,
                                         wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE);
    WithFont(m_linkHomePage, Font::NinePoint);
    Place(linkGrid, m_linkHomePage);
    column->Add(linkGrid, 0, wxEXPAND, 0);

    auto* clientRow = new wxBoxSizer(wxHORIZONTAL);
    m_labelCOCClient = WithFont(Label(this, _("COC Client:")), Font::NinePoint);
    PlaceCentred(clientRow, m_labelCOCClient);
    m_choiceCOCClient = on.On(
        WithFont(BoundChoice(this,
                             {_("Super Cell"), _("Guo Pan CN"), _("Kun Lun CN"), _("9you CN"),
                              _("Baidu CN"), _("Lenovo CN"), _("OPPO CN"), _("360 CN"),
                              _("Anzhi CN"), _("HuaWei CN")},
                             &m_cocClient),
                 Font::NinePoint),
        wxEVT_CHOICE, wxCommandEventHandler(FrameMain::OnChoiceCOCClient));
    Place(clientRow, m_choiceCOCClient);
    column->Add(clientRow, 0, wxEXPAND, 0);
    return column;
}
