#pragma once

#include <wx/string.h>

#include <vector>

class wxWindow;

// What the start-up has to tell in message boxes, kept until the main window shows: a box shown
// before it stood alone at the screen's corner, and the window stayed away until it was answered.
class StartupBoxes {
public:
    void Add(const wxString& message, const wxString& caption, long style);
    // Shows the boxes over the window (none: on their own), in the order they were added, and
    // forgets them.
    void ShowOver(wxWindow* window);

private:
    struct SBox {
        wxString message;
        wxString caption;
        long style;
    };
    std::vector<SBox> m_boxes;
};
