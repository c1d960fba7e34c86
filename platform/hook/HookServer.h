#pragma once

#include "engine/core/STLAllocator.h"
#include "engine/core/Singleton.h"
#include "platform/hook/HookTransport.h"
#include "platform/hook/IHookServerNotify.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

// The robot's end of the screenshot hook. The hook's emulator side connects to it, answers its
// screenshot and heartbeat requests and places frames in the shared block of the server's name
// (see HookFrame.h); the channel is described in HookChannel.h.
//
// Whatever the link reports is queued and handed to the notify interface only from within Update,
// on the caller's thread. A notice may call Update again (a click that waits keeps the hook
// served): the inner call delivers the notices queued after the outer one's, in order.
//
// Every TakeScreenshot is followed by exactly one OnScreenshotOK: the emulator side's answer, or a
// failure when no emulator side is connected, the request cannot be sent, the link closes before
// the answer, or no answer has come within kScreenshotAnswerMs of the engine clock (logged). Answers
// nobody asked for are dropped; a late answer counts for a request made since, whose frame it
// brings as well as any.
class HookServer : public Tamsel::Singleton<HookServer>, private IHookLinkEvents {
public:
    // Without a transport the server speaks the socket channel of HookChannel.h.
    // How long a screenshot request waits for its answer. An emulator side answers within a frame
    // or two; one that has not answered in ten seconds has lost the request.
    static constexpr std::int32_t kScreenshotAnswerMs = 10000;

    HookServer(const Tamsel::String& name, IHookServerNotify* notify, std::int32_t size,
               std::unique_ptr<IHookTransport> transport = nullptr);
    ~HookServer() override;
    HookServer(const HookServer&) = delete;
    HookServer& operator=(const HookServer&) = delete;

    // Attaches the shared block and starts accepting the emulator side. False, logged, when either
    // fails or another server of the name is running.
    bool Start();
    // Closes the link; notices still queued are dropped.
    void Stop();
    // Fails the screenshot requests whose time is up, then delivers the notices queued so far.
    void Update();

    void TakeScreenshot(std::int32_t param, bool flag);
    void RequestHeartBeat();

    const Tamsel::String& GetName() const { return m_name; }
    // Notices queued and not yet delivered.
    std::size_t GetPendingNotices();

private:
    enum class ENotice { eConnected, eDisconnected, eHeartBeat, eScreenshot, eRecordDone };
    struct SNotice {
        ENotice kind;
        bool success = false;
        std::int32_t first = 0;
        std::int32_t second = 0;
    };

    void OnLinkConnected() override;
    void OnLinkClosed() override;
    void OnScreenshotAnswered(bool success, std::int32_t value) override;
    void OnHeartBeatAnswered() override;
    void OnRecordDone(std::int32_t first, std::int32_t second) override;

    void _Queue(const SNotice& notice);
    void _Deliver(const SNotice& notice);
    // Queues a failure for every screenshot request whose time is up; how many. With the lock held.
    std::size_t _FailUnansweredScreenshots();

    Tamsel::String m_name;
    IHookServerNotify* m_notify;
    std::int32_t m_size;
    std::unique_ptr<IHookTransport> m_transport;
    struct SBlock;
    std::unique_ptr<SBlock> m_block;

    // Guards the queue and the link's state; never held while a notice runs. Recursive: an
    // in-process link may answer a request before the call that made it returns.
    std::recursive_mutex m_mutex;
    std::deque<SNotice> m_notices;
    bool m_linkUp = false;
    // When each screenshot request still waiting for its answer was sent, oldest first (engine
    // clock, milliseconds); answers come in the order of the requests.
    std::deque<std::uint64_t> m_screenshotsOutstanding;
    bool m_started = false;
};
