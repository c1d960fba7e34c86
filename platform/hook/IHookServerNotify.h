#pragma once

#include "platform/Handles.h"

#include <cstdint>

// What the hook server reports to its owner. Every call comes from within HookServer::Update, on
// the thread that calls it, never from another thread.
class IHookServerNotify {
public:
    virtual ~IHookServerNotify() = default;

    virtual void OnClientConnected() = 0;
    virtual void OnClientDisconnected() = 0;
    virtual void OnResponseHeartBeat() = 0;
    // One per screenshot request. A successful frame is in the shared block (bitmap none) or, from
    // a library that hands bitmaps over, in the bitmap, which stays the library's. It was captured
    // no earlier than askedAtMs (engine clock, milliseconds), which may be before the request it
    // answers was made (HookServer.h); askedAtUnstarvedMs is that moment in the unstarved time of
    // the thread that asked (Tamsel::UnstarvedMilliseconds). A failure's say nothing.
    virtual void OnScreenshotOK(bool success, HBITMAP bitmap, std::int32_t value, std::uint64_t askedAtMs,
                                std::int64_t askedAtUnstarvedMs) = 0;
    virtual void OnRecordDone(std::int32_t first, std::int32_t second) = 0;
};
