#pragma once

#include "platform/window/WindowCallLimit.h"

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Looks at the emulator's window again after changes that got no answer. Such a change's request
// went out before the wait for its answer gave up, and the window's owner serves it whenever it gets
// to it: the change may yet be made. A look reads the window, which answers after the change it
// follows, and says what it found. The looks are taken one at a time, in the order asked, on a
// thread that runs while there are looks to take, under the limit given (as patient as the robot's
// own calls); a look whose read got no answer is taken again after a pause, until the limit is
// abandoned, which drops the looks left.
class WindowFollowUp {
public:
    // Reads the window and says what it found; false when the window did not answer the read.
    using Look = std::function<bool()>;

    explicit WindowFollowUp(Platform::WindowCallLimit& limit);
    // Join.
    ~WindowFollowUp();
    WindowFollowUp(const WindowFollowUp&) = delete;
    WindowFollowUp& operator=(const WindowFollowUp&) = delete;

    // Any thread.
    void Add(Look look);
    // Waits until the looks asked for were taken; once the limit is abandoned, only for the read
    // under way, which the abandonment ends.
    void Join();

private:
    void _Run();
    // Waits before a look is taken again; false when the limit is abandoned meanwhile.
    bool _Pause() const;

    Platform::WindowCallLimit& m_limit;
    std::mutex m_mutex;
    std::deque<Look> m_looks;
    bool m_running = false;
    std::thread m_thread;
};
