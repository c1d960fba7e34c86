#pragma once

#include "assistant/gui/windows/FrameHelp.h"

#include <cstdint>

// The program's help document in the interface language. There is at most one help window; it
// belongs to no other window and is destroyed when the player closes it.
class GUIFrameHelp : public FrameHelp {
public:
    GUIFrameHelp();
    ~GUIFrameHelp() override;

    // The help command: brings the open window back to the front, or opens a new one.
    static GUIFrameHelp* Open();

    // The help page of an interface language, relative to the current folder.
    static const char* HelpFileOf(std::int32_t uiLanguage);

protected:
    void OnClose(wxCloseEvent& event) override;
};

// The open help window, or null. Main thread only.
extern GUIFrameHelp* g_frameHelp;
