#include "assistant/gui/windows/GUIFrameHelp.h"

#include "assistant/gui/widgets/ProgramIcon.h"
#include "assistant/settings/ApplicationServices.h"

#include <wx/intl.h>

GUIFrameHelp* g_frameHelp = nullptr;

namespace {

constexpr int kHelpFontSize = 12;

} // namespace

GUIFrameHelp::GUIFrameHelp()
    : FrameHelp(nullptr, wxID_ANY, _("Quillfern Help Document"), wxDefaultPosition, wxSize(1250, 700),
                wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL)
{
    SetIcon(ProgramIcon());
    m_htmlHelp->LoadPage(HelpFileOf(ApplicationServices::getSingleton().uiLanguage));
    m_htmlHelp->SetStandardFonts(kHelpFontSize, wxEmptyString, wxEmptyString);
    g_frameHelp = this;
}

GUIFrameHelp::~GUIFrameHelp()
{
    // Whatever ends the window, the pointer must not outlive it.
    if (g_frameHelp == this)
        g_frameHelp = nullptr;
}

GUIFrameHelp* GUIFrameHelp::Open()
{
    if (g_frameHelp) {
        g_frameHelp->Iconize(false);
        g_frameHelp->Restore();
    } else {
        (new GUIFrameHelp)->Show();
    }
    g_frameHelp->Raise();
    return g_frameHelp;
}

const char* GUIFrameHelp::HelpFileOf(std::int32_t uiLanguage)
{
    switch (uiLanguage) {
    case 0: return "./data/res/Help_cn.html";
    case 1: return "./data/res/Help_en.html";
    default: return "./data/res/Help_cht.html";
    }
}

void GUIFrameHelp::OnClose(wxCloseEvent& event)
{
    if (g_frameHelp == this)
        g_frameHelp = nullptr;
    event.Skip();
}
