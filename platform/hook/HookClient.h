#pragma once

#include "engine/core/STLAllocator.h"
#include "platform/hook/HookChannel.h"
#include "platform/hook/HookFrame.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <unistd.h>

// The hook's emulator side (HookChannel.h), for the program that plays the emulator. It waits for
// the hook to be installed under its id, connects to the server named by the install after a delay,
// answers heartbeats on its own and hands screenshot requests to its owner, who answers each with
// DeliverFrame or DeliverFailure. Its own thread runs the channel; the callbacks run there.
class HookClient {
public:
    struct SOptions {
        std::uint32_t injectId = static_cast<std::uint32_t>(::getpid()); // the id installers name
        std::int32_t connectDelayMs = 0; // engine-clock time between the install and connecting
    };

    explicit HookClient(SOptions options);
    HookClient() : HookClient(SOptions{}) {}
    ~HookClient();
    HookClient(const HookClient&) = delete;
    HookClient& operator=(const HookClient&) = delete;

    // Set before Start. A request without a handler is answered with a failure.
    std::function<void(std::int32_t param, bool flag)> onScreenshotRequested;
    std::function<void(bool rightVersion)> onInstalled;
    std::function<void()> onUninstalled;

    // Listens for the install; false when its socket can not be had.
    bool Start();
    void Stop();

    // Connects at once to a server, as an install would after its delay; false before Start.
    bool ConnectNow(const Tamsel::String& serverName);
    // Closes the link to the server: the server sees the emulator side go.
    void Disconnect();
    bool IsConnected() const { return m_connected.load(); }
    bool IsInstalled() const { return m_installed.load(); }

    // Heartbeats are answered while this is on (the default).
    void SetAnswerHeartBeats(bool answer) { m_answerHeartBeats = answer; }
    std::int32_t GetHeartBeatsAnswered() const { return m_heartBeatsAnswered.load(); }

    // Writes the header as given (it may lie, to play a broken hook) and as many pixel bytes as the
    // block holds, then reports the screenshot done. False when not connected.
    bool DeliverFrame(const SHookFrameHeader& header, const void* pixels, std::size_t byteCount);
    bool DeliverFailure();
    bool SendRecordDone(std::int32_t first, std::int32_t second);

private:
    struct SLink;

    void _Loop();
    void _AcceptInstaller();
    void _ServeServer();
    bool _Connect(const Tamsel::String& serverName);
    void _CloseServer();
    bool _SendToServer(Tamsel::Packet& message);
    std::int32_t _PollTimeoutMs();

    SOptions m_options;
    HookChannel::Listener m_injectListener;
    HookChannel::WakeEvent m_wake;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_installed{false};
    std::atomic<bool> m_answerHeartBeats{true};
    std::atomic<std::int32_t> m_heartBeatsAnswered{0};

    // Guards the link to the server and the pending connect.
    std::mutex m_mutex;
    std::unique_ptr<SLink> m_link;
    std::optional<std::uint64_t> m_connectAtMs;
    Tamsel::String m_pendingServer;
};
