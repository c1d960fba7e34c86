#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// A screenshot as the robot handed it over: raw pixel rows, copied, so that the robot's frame
// buffer is free again at once.
struct SScreenshotFrame {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bitsPerPixel = 0;
    std::vector<unsigned char> pixels;
};

// The newest screenshot on its way from the robot thread to the main thread. A frame that comes
// before the last one was taken replaces it, so the main thread never works through a backlog and
// a view that is not shown costs it nothing. The slot's pixel buffer and the taker's trade places
// on every take: once both have grown to a frame's size, no frame costs an allocation.
class LatestFrame {
public:
    // Any thread. Copies the frame in (no pixels: an empty frame). True when no frame was waiting
    // before, so the taker needs telling; false when this one merely replaced the waiting one.
    bool Put(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel, const void* pixels,
             std::size_t byteCount);

    // Moves the waiting frame into `frame`, whose buffer the slot keeps for the next one; false,
    // with `frame` untouched, when none came since the last take.
    bool Take(SScreenshotFrame& frame);

private:
    std::mutex m_mutex;
    SScreenshotFrame m_frame;
    bool m_waiting = false;
};
