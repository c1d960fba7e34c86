#pragma once

#include "network/reactor/EventHandler.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace Network {

// The timer and signal handlers that the worker unit made, by the handle it gave out for each.
//
// A handle is returned before an off-thread registration has run, so the registration may still
// fail, and a one-shot callback timer leaves the reactor once it has fired. In both cases the
// handler leaves the reactor but keeps its memory, and its handle stays known here, until the
// owner removes it: a removal never reaches freed memory, and a freed address that a new handler
// happens to reuse is never mistaken for the old handle.
class ProactorHandleTable {
public:
    enum class EState {
        eUnknown,
        // Made; its registration waits in the unit's queue.
        eQueued,
        eRegistered,
        // A fired one-shot whose removal from the reactor is finishing.
        eRetiring,
        // Out of the reactor, kept for its owner's removal.
        eRetired,
    };

    // Any thread, when the handle is made.
    void Track(IEventHandler* handler);
    // The rest on the worker's thread.
    EState StateOf(IEventHandler* handler) const;
    // Sets the state of a handle still known; false when the owner has removed it meanwhile.
    bool Update(IEventHandler* handler, EState from, EState to);
    bool Update(IEventHandler* handler, EState to);
    // Forgets the handle (the owner removes it) and tells what it was.
    EState Take(IEventHandler* handler);
    // Forgets every handle; returns those kept only for their owners' removal.
    std::vector<IEventHandler*> TakeRetired();
    std::size_t Size() const;

private:
    mutable std::mutex _mutex;
    std::unordered_map<IEventHandler*, EState> _handles;
};

} // namespace Network
