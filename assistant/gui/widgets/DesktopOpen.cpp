#include "assistant/gui/widgets/DesktopOpen.h"

#include "engine/log/Logging.h"
#include "engine/text/PrintableBytes.h"
#include "engine/text/StringUtil.h"
#include "platform/shell/ShellOpen.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

void TellCannotOpen(wxWindow* parent, const wxString& reason, const std::string& target)
{
    wxMessageBox(reason + "\n" + wxString::FromUTF8(target.c_str()), _("Error"), wxOK | wxICON_ERROR, parent);
}

// The way from the thread that waits for xdg-open back to the window that asked, on the window's
// own thread. The window's end closes it, under the lock that a report takes, so that no report
// reaches a window that is gone: a closed window hears nothing more.
class WindowMailbox {
public:
    explicit WindowMailbox(wxWindow* window) : m_window(window) {}

    template <class OnWindowThread>
    void Post(const OnWindowThread& call)
    {
        std::lock_guard lock(m_mutex);
        if (m_window)
            m_window->CallAfter(call);
    }

    void Close()
    {
        std::lock_guard lock(m_mutex);
        m_window = nullptr;
    }

private:
    std::mutex m_mutex;
    wxWindow* m_window;
};

// A window's mailbox, made when it first opens something and closed when it is destroyed.
std::shared_ptr<WindowMailbox> MailboxOf(wxWindow* window)
{
    // Touched on the GUI thread alone.
    static std::map<wxWindow*, std::shared_ptr<WindowMailbox>> mailboxes;
    std::shared_ptr<WindowMailbox>& mailbox = mailboxes[window];
    if (!mailbox) {
        mailbox = std::make_shared<WindowMailbox>(window);
        window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
            event.Skip();
            if (event.GetEventObject() != window)
                return;
            const auto found = mailboxes.find(window);
            found->second->Close();
            mailboxes.erase(found);
        });
    }
    return mailbox;
}

} // namespace

bool OpenWithDesktop(wxWindow* parent, const Tamsel::WString& target)
{
    Tamsel::String utf8;
    Tamsel::StringUtil::WideToUtf8(target, utf8);
    const std::string shown(utf8.begin(), utf8.end());
    // A folder's name is whatever its maker chose, line breaks and terminal escapes included.
    const std::string logged = Tamsel::PrintableBytes(shown);
    // xdg-open may take seconds to find that the desktop has nothing to show the target with: the
    // window goes on meanwhile and hears of it afterwards.
    const auto onFailed = [mailbox = MailboxOf(parent), parent, shown, logged](int exitStatus) {
        // On the thread that waited: the line carries the name of the call it answers.
        Tamsel::LogToDefault(Tamsel::LOG_LEVEL_WARNING, __FILE__, __LINE__, "OpenWithDesktop",
                             "xdg-open ended with status " + std::to_string(exitStatus) + " showing " + logged);
        mailbox->Post([parent, shown, exitStatus] {
            TellCannotOpen(parent, wxString::Format(_("Can not open it: xdg-open failed with status %d."), exitStatus),
                           shown);
        });
    };
    if (Platform::ShellOpen(target, onFailed))
        return true;
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "xdg-open could not be started to show " << logged);
    TellCannotOpen(parent, _("Can not open it: xdg-open (package xdg-utils) is missing."), shown);
    return false;
}
