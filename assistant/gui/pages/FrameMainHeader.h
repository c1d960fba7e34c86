#pragma once

#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/notebook.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/ribbon/toolbar.h>
#include <wx/stattext.h>

// Window ids of the ribbon that the subclass and the handlers rely on.
enum FrameMainRibbonId : int {
    ID_RIBBON_START_STOP = 1022,
    ID_RIBBON_PAUSE = 1023,
    ID_RIBBON_SHOW_HIDE_BS = 1024,
    ID_RIBBON_LOAD = 1025,
    ID_RIBBON_SAVE = 1026,
    ID_RIBBON_SAVE_AS = 1027,
    ID_RIBBON_COC_LANGUAGE_BAR = 1028,
    ID_RIBBON_COC_CHINESE = 1029,
    ID_RIBBON_COC_ENGLISH = 1030,
    ID_RIBBON_HELP = 1031,
};

// The frame's own part of the main window: the ribbon bar, the header beside it and the main
// notebook that holds the pages.
struct FrameMainHeader {
    wxRibbonBar* m_ribbonBar = nullptr;
    wxRibbonPage* m_ribbonPageCommon = nullptr;
    wxRibbonPanel* m_ribbonPanelRobot = nullptr;
    wxRibbonToolBar* m_ribbonToolsRobot = nullptr;
    wxRibbonPanel* m_ribbonPanelSettings = nullptr;
    wxRibbonToolBar* m_ribbonToolsSettings = nullptr;
    wxRibbonPanel* m_ribbonPanelCOCLanguage = nullptr;
    wxRibbonToolBar* m_ribbonToolsCOCLanguage = nullptr;
    wxRibbonPanel* m_ribbonPanelHelp = nullptr;
    wxRibbonToolBar* m_ribbonToolsHelp = nullptr;
    wxHyperlinkCtrl* m_linkHomePage = nullptr;
    wxStaticText* m_labelCOCClient = nullptr;
    wxChoice* m_choiceCOCClient = nullptr;
    wxNotebook* m_notebookMain = nullptr;

    // Index of the game build (0 "Super Cell" to 9 "HuaWei CN"); not part of the settings record.
    int m_cocClient = 0;
};
