#pragma once

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/weakref.h>

#include <functional>
#include <vector>

// Ends a dialog shown modally as the player's close of its window does: a dialog in the toolkit's
// own loop is cancelled, a native one (a message box) answered as closed.
void CloseModalDialog(wxDialog& dialog);

// The modal dialogs and message boxes open at a time, as the toolkit shows them. Made, it hears of
// every one shown from then on, until it goes.
class OpenModalDialogs : public wxModalDialogHook {
public:
    OpenModalDialogs();

    // Closes every open one, the innermost first, and runs `then` on the main loop once the last
    // of them has returned to its caller (the main loop cannot end while one runs its own); at once
    // when none is open. From then on every one shown closes as it opens, as its window's close
    // closes it, until ShowFromNowOn.
    void CloseAllThen(std::function<void()> then);
    // The ones shown from now on show (a new start of the program in the same process).
    void ShowFromNowOn();

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    void _ForgetDestroyed();

    // Innermost last.
    std::vector<wxWeakRef<wxDialog>> m_open;
    std::function<void()> m_afterClose;
    bool m_closing = false;
};
