#pragma once

#include "engine/core/STLAllocator.h"
#include "platform/Handles.h"

#include <cstdint>
#include <stop_token>

// What the robot and its states ask of the emulator manager: its window, its version, its screen
// size, restarts and the key-mapping files. The emulator manager implements it; tests give the robot a fake.
class IEmulatorManager {
public:
    virtual ~IEmulatorManager() = default;

    // The emulator's main window, or none.
    virtual HWND FindBSMainWindow() = 0;
    // The emulator is installed in a version the assistant supports (its Down key zooms out).
    virtual bool IsRightVersionInstalled() = 0;
    virtual bool IsVersionGreaterThan(std::int32_t major, std::int32_t minor, std::int32_t build,
                                      std::int32_t revision) = 0;
    // The emulator renders in the mode that needs its window left where it is when hidden.
    virtual bool IsGlRenderModeOne() = 0;
    // Quits and starts the emulator (with the game when asked); blocks the caller meanwhile. Once
    // `end` is asked (the program ends), it stops waiting and starts nothing.
    virtual bool RestartBS(bool startGame, std::int32_t timeoutMs, std::stop_token end) = 0;
    // Puts the key-mapping file in place for every game client where it is missing.
    virtual void CopyKeyMappingFiles() = 0;
    // The installed version as text, stamped on abnormal screenshots.
    virtual Tamsel::String GetVersionText() = 0;
    // A client area of this size is the one the game's screens are recognised on.
    virtual bool IsResolutionRight(std::int32_t width, std::int32_t height) const = 0;
    // The size the emulator takes when it next starts. False when it cannot be written.
    virtual bool SetFrameBufferSize(std::int32_t width, std::int32_t height) = 0;
};
