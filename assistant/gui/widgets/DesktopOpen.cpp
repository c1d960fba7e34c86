#include "assistant/gui/widgets/DesktopOpen.h"

#include "engine/log/Logging.h"
#include "engine/text/StringUtil.h"
#include "platform/shell/ShellOpen.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

bool OpenWithDesktop(wxWindow* parent, const Tamsel::WString& target)
{
    if (Platform::ShellOpen(target))
        return true;
    Tamsel::String utf8;
    Tamsel::StringUtil::WideToUtf8(target, utf8);
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "xdg-open could not be started to show " << utf8);
    wxMessageBox(_("Can not open it: xdg-open (package xdg-utils) is missing.") + "\n" +
                     wxString::FromUTF8(utf8.c_str()),
                 _("Error"), wxOK | wxICON_ERROR, parent);
    return false;
}
