#pragma once

#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/stattext.h>

// Window id of the Guider page's download-share link.
constexpr int ID_LINK_NET_DISK = 1057;

// The Guider page: feature captions and links to help articles. Links open through the
// hyperlink control's own processing; nothing here is connected.
struct FrameMainGuiderPage {
    wxPanel* m_panelGuider = nullptr;
    wxStaticText* m_labelNoVirusTrojans = nullptr;
    wxStaticText* m_labelStableAndEfficient = nullptr;
    wxStaticText* m_labelRapidUpdate = nullptr;
    wxStaticText* m_labelAllWindowsSupport = nullptr;
    wxStaticText* m_labelRealHiddenBackend = nullptr;
    wxStaticText* m_labelDoubleOpen = nullptr;
    wxStaticText* m_labelGuiderSpacer = nullptr;
    wxHyperlinkCtrl* m_linkBeginnersGuide = nullptr;
    wxHyperlinkCtrl* m_linkInstallBlueStacks = nullptr;
    wxHyperlinkCtrl* m_linkInstallKaoPuBlueStacks = nullptr;
    wxHyperlinkCtrl* m_linkInstallAndUse = nullptr;
    wxHyperlinkCtrl* m_linkChineseClients = nullptr;
    wxHyperlinkCtrl* m_linkBlueStacksProblems = nullptr;
    wxHyperlinkCtrl* m_linkCannotShrink = nullptr;
    wxHyperlinkCtrl* m_linkNetDisk = nullptr;
};
