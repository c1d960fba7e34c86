#include "assistant/app/OpenModalDialogs.h"

#include "platform/dialog/NativeDialog.h"

#include <wx/app.h>

#include <algorithm>
#include <ranges>
#include <utility>

void CloseModalDialog(wxDialog& dialog)
{
    // A message box runs the native dialog's loop, not the toolkit's: EndModal does not reach it.
    if (dialog.IsModal())
        dialog.EndModal(wxID_CANCEL);
    else
        Platform::CloseNativeDialog(dialog.GetHandle());
}

OpenModalDialogs::OpenModalDialogs()
{
    Register();
}

void OpenModalDialogs::CloseAllThen(std::function<void()> then)
{
    m_closing = true;
    _ForgetDestroyed();
    if (m_open.empty()) {
        then();
        return;
    }
    m_afterClose = std::move(then);
    for (wxDialog* dialog : m_open | std::views::reverse)
        CloseModalDialog(*dialog);
}

void OpenModalDialogs::ShowFromNowOn()
{
    m_closing = false;
}

int OpenModalDialogs::Enter(wxDialog* dialog)
{
    // Not shown at all: the answer of a dialog whose window was closed.
    if (m_closing)
        return wxID_CANCEL;
    m_open.emplace_back(dialog);
    return wxID_NONE;
}

void OpenModalDialogs::Exit(wxDialog* dialog)
{
    const auto shown = std::ranges::find(m_open | std::views::reverse, dialog, [](const wxWeakRef<wxDialog>& open) {
        return open.get();
    });
    if (shown != (m_open | std::views::reverse).end())
        m_open.erase(std::next(shown).base());
    _ForgetDestroyed();
    // The code after the dialog goes on once it returns; what was asked comes after it.
    if (m_open.empty() && m_afterClose)
        wxTheApp->CallAfter(std::exchange(m_afterClose, nullptr));
}

void OpenModalDialogs::_ForgetDestroyed()
{
    std::erase_if(m_open, [](const wxWeakRef<wxDialog>& dialog) { return !dialog; });
}
