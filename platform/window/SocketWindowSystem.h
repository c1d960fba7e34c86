#pragma once

#include "platform/window/WindowSystem.h"

#include <string>

namespace Platform {

// "$XDG_RUNTIME_DIR/quillfern-windows/", or "/tmp/quillfern-windows-<uid>/" when the variable is
// not set: the folder where windows register (see WindowWire.h).
std::string DefaultWindowFolder();
// Creates the folder (and its parents) private to the user; false when it cannot be had.
bool EnsureWindowFolder(const std::string& folder);

// The windows of other processes, reached through the sockets they registered in a folder.
// Nothing is cached: every call connects to the window once, so a window that went away is seen
// at once. A socket file whose owner is gone (nobody listens) is removed when windows are listed;
// a window that does not take connections for kOwnerAnswerLimit is listed all the same. Every wait
// keeps to the calling thread's WindowCallLimit.
class SocketWindowSystem : public WindowSystem {
public:
    explicit SocketWindowSystem(std::string folder);

    const std::string& GetFolder() const { return m_folder; }

    std::vector<HWND> ListWindows() override;
    CallResult Call(const WindowRequest& request, WindowInfo* before) override;

private:
    // How long one call may wait, by the calling thread's limit.
    class CallWait;

    // A socket that does not block, connected to the window within the wait, or -1 with what kept
    // it in `failure`; `nameLeftBehind` tells a name nobody listens on.
    int _Connect(std::uint64_t number, const CallWait& wait, CallResult& failure, bool* nameLeftBehind) const;
    // One connection's try; `closedUnanswered` when the owner closed it without an answer.
    CallResult _CallOnce(const WindowRequest& request, const CallWait& wait, WindowInfo* before,
                         bool& closedUnanswered) const;

    std::string m_folder;
};

} // namespace Platform
