#pragma once

#include "engine/packet/Packet.h"
#include "platform/Handles.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// The main window's outlet, through which the robot hands it screenshots and UI packets.
class IAIPresent {
public:
    virtual ~IAIPresent() = default;

    // Copies the frame before returning: the caller releases the pixels right afterwards.
    virtual void OnScreenshot(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, const void* pixels,
                              std::uint32_t byteCount) = 0;
    // Copies the bitmap before returning and leaves the handle to the caller.
    virtual void OnScreenshot(HBITMAP bitmap) = 0;
    // Queues the packet for the main window's timer and returns at once; callable from any thread.
    virtual void PostPacket(const Tamsel::PacketPtr& packet) = 0;
};

// The outlet as the robot holds it. The robot, the network threads and the log thread call
// through it while the main window may clear it on its own thread when it is destroyed: calls run
// under a lock that clearing also takes, so once Set(nullptr) has returned no call is running or
// will reach the old outlet. Calls made while none is set do nothing.
class PresentOutlet {
public:
    PresentOutlet() = default;
    PresentOutlet(const PresentOutlet&) = delete;
    PresentOutlet& operator=(const PresentOutlet&) = delete;

    // Waits for a call through the previous outlet to end.
    void Set(IAIPresent* present);
    bool IsSet() const { return m_present.load(std::memory_order_acquire) != nullptr; }

    // Builds the packet only when an outlet is set, and posts it; false when none is set. The build
    // runs under the outlet's lock: it must not log or wait for another thread.
    template <class Build>
    bool Post(Build&& build)
    {
        return _Call([&build](IAIPresent& present) { present.PostPacket(build()); });
    }
    bool PostPacket(const Tamsel::PacketPtr& packet);
    bool OnScreenshot(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, const void* pixels,
                      std::uint32_t byteCount);
    bool OnScreenshot(HBITMAP bitmap);

private:
    template <class Call>
    bool _Call(Call&& call)
    {
        std::lock_guard lock(m_mutex);
        IAIPresent* present = m_present.load(std::memory_order_relaxed);
        if (!present)
            return false;
        call(*present);
        return true;
    }

    // Recursive: an outlet's call may log, and the log listener may post again on the same thread.
    std::recursive_mutex m_mutex;
    std::atomic<IAIPresent*> m_present{nullptr};
};
