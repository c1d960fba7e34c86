#pragma once

#include <cstdint>

// What the link to the hook's emulator side reports, from any thread. HookServer turns each event
// into a queued notice.
class IHookLinkEvents {
public:
    virtual ~IHookLinkEvents() = default;

    virtual void OnLinkConnected() = 0;
    virtual void OnLinkClosed() = 0;
    virtual void OnScreenshotAnswered(bool success, std::int32_t value) = 0;
    virtual void OnHeartBeatAnswered() = 0;
    virtual void OnRecordDone(std::int32_t first, std::int32_t second) = 0;
};

// The link itself: the socket channel to a separate emulator process, or an in-process fake.
class IHookTransport {
public:
    virtual ~IHookTransport() = default;

    // Starts accepting the emulator side under the server's name; events go to `events` until Stop.
    virtual bool Start(const char* serverName, IHookLinkEvents& events) = 0;
    virtual void Stop() = 0;
    // False when no emulator side is connected or the request could not be handed to it.
    virtual bool RequestScreenshot(std::int32_t param, bool flag) = 0;
    virtual bool RequestHeartBeat() = 0;
    // Ends the link to the emulator side that is connected, from this side; its close is reported as
    // ever, after whatever it sent before.
    virtual void CloseLink() = 0;
};
