#pragma once

#include "assistant/gui/windows/FrameBulletin.h"

// The server's bulletins of this run, oldest first, with the chosen one in full above them. There
// is at most one such window; closing it only hides it for the next time.
class GUIFrameBulletin : public FrameBulletin {
public:
    explicit GUIFrameBulletin(wxWindow* parent);
    ~GUIFrameBulletin() override;

    // Rebuilds the list from the application's bulletins and shows the newest in full.
    void UpdateBulletins();

    // The bulletin command: shows and raises the window, made on first use, then refills it.
    static GUIFrameBulletin* Open();

protected:
    void OnClose(wxCloseEvent& event) override;
    void OnListItemSelected(wxListEvent& event) override;

private:
    void _Show(const wxString& receivedTime, const wxString& message);
};

// The one bulletin window, or null before it is made and once it is destroyed. Main thread only.
extern GUIFrameBulletin* g_frameBulletin;
