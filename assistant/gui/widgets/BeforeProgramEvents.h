#pragma once

// A window that shows before it is complete and finishes itself in idle time must be complete
// before any of its handlers runs: those count on every part of it being there. Between its showing
// and then, only what the toolkit sends on its own reaches it unhindered: drawing, layout, the
// pointer passing over, focus moving, idle time.

#include <wx/eventfilter.h>

#include <functional>

// While it lives, calls `first` before each event of the program other than those the toolkit sends
// on its own; the event then goes on as usual. That is the player's input, other threads' events,
// timers, calls queued for later, the window's closing. `first` must make itself complete once and
// do nothing afterwards; the events it raises itself reach it again.
class BeforeProgramEvents : public wxEventFilter {
public:
    explicit BeforeProgramEvents(std::function<void()> first);
    ~BeforeProgramEvents() override;

    BeforeProgramEvents(const BeforeProgramEvents&) = delete;
    BeforeProgramEvents& operator=(const BeforeProgramEvents&) = delete;

    int FilterEvent(wxEvent& event) override;

private:
    std::function<void()> m_first;
};
