#pragma once

#include "platform/hook/CTaksiShared.h"
#include "platform/hook/HookTransport.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// The hook's emulator side inside the test's own process, for unit tests: it is the hook server's
// transport and the installer at once, and the test plays the emulator through it. Hand it to a
// HookServer as its transport and keep a pointer to it while the server lives; give the same
// pointer to sg_Shared.SetInjector for as long, and take it back before the server goes.
class FakeHookEmulator final : public IHookTransport, public IHookInjector {
public:
    // What the emulator side does on its own.
    std::atomic<bool> answerHeartBeats{true};
    std::atomic<bool> answerScreenshots{false}; // answer every request at once with a good frame
    std::atomic<bool> installSucceeds{true};
    std::atomic<bool> connectOnInstall{true};

    // The emulator side's moves, reported to the server as a real link would.
    void Connect();
    void Disconnect();
    void AnswerScreenshot(bool success, std::int32_t value = 0);
    void RecordDone(std::int32_t first, std::int32_t second);

    bool IsConnected();
    SHookInstallRequest GetLastInstall();

    // What the server asked of it so far.
    std::atomic<std::int32_t> screenshotRequests{0};
    std::atomic<std::int32_t> heartBeatRequests{0};
    std::atomic<std::int32_t> installs{0};
    std::atomic<std::int32_t> uninstalls{0};

    bool Start(const char* serverName, IHookLinkEvents& events) override;
    void Stop() override;
    bool RequestScreenshot(std::int32_t param, bool flag) override;
    bool RequestHeartBeat() override;
    // The server ends the link: the emulator side is disconnected.
    void CloseLink() override { Disconnect(); }
    bool Install(const SHookInstallRequest& request) override;
    void Uninstall(std::uint32_t processId) override;

private:
    // The server's events while it listens (and, with `connected`, while the emulator side is
    // connected). They are called after the fake's lock is released: the server calls the fake
    // with its own lock held.
    IHookLinkEvents* _Events(bool connected);

    std::mutex m_mutex;
    IHookLinkEvents* m_events = nullptr;
    bool m_connected = false;
    SHookInstallRequest m_lastInstall;
};
