#pragma once

#include "engine/core/STLAllocator.h"
#include "platform/Handles.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// What installing the hook into the emulator asks for.
struct SHookInstallRequest {
    HWND window = nullptr;
    std::uint32_t threadId = 0;
    std::uint32_t processId = 0; // the emulator side is found by the process that owns the window
    bool rightVersion = false;    // the emulator is of a version the hook knows
    Tamsel::String serverName;    // the hook server the emulator side is to connect to
};

// Puts the hook's emulator side to work, and takes it away again.
class IHookInjector {
public:
    virtual ~IHookInjector() = default;
    virtual bool Install(const SHookInstallRequest& request) = 0;
    virtual void Uninstall(std::uint32_t processId) = 0;
};

// The installer of the socket channel (HookChannel.h): tells the emulator side listening under the
// process id to connect to the server, and waits for its answer.
class SocketHookInjector final : public IHookInjector {
public:
    bool Install(const SHookInstallRequest& request) override;
    void Uninstall(std::uint32_t processId) override;
};

// The hook's installation, one per process (sg_Shared). The running HookServer names the server
// the emulator side connects to.
class CTaksiShared {
public:
    // False, logged, when no hook server runs or the emulator side does not take the hook.
    bool HookCBT_Install(HWND window, std::uint32_t threadId, std::uint32_t processId, bool rightVersion);
    bool IsHookCBTInstalled() const { return m_installed.load(std::memory_order_acquire); }
    // Takes the hook away; nothing when none is installed.
    void DestroyShared();

    // Tests put a fake emulator side in place; null restores the socket channel. The injector must
    // outlive its use.
    void SetInjector(IHookInjector* injector);

private:
    IHookInjector& _Injector();

    std::mutex m_mutex;
    std::atomic<bool> m_installed{false};
    std::uint32_t m_processId = 0;
    IHookInjector* m_injector = nullptr;
    SocketHookInjector m_socketInjector;
};

extern CTaksiShared sg_Shared;
