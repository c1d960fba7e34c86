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
#include <optional>

// The robot's end of the screenshot hook. The hook's emulator side connects to it, answers its
// screenshot and heartbeat requests and places frames in the shared block of the server's name
// (see HookFrame.h); the channel is described in HookChannel.h.
//
// Whatever the link reports is queued and handed to the notify interface only from within Update,
// on the caller's thread. A notice may call Update again (a click that waits keeps the hook
// served): the inner call delivers the notices queued after the outer one's, in order.
//
// Every TakeScreenshot is followed by exactly one OnScreenshotOK: an answer of the emulator side, or
// a failure when no emulator side is connected, the request cannot be sent, the link closes (or is
// ended, EndLink) before the answer, or no answer has come within kScreenshotAnswerMs (logged) of
// the unstarved time of the thread that asks and calls Update (Tamsel::UnstarvedMilliseconds): the
// time that thread waited for a processor does not count. A late answer is a busy emulator side, not a missing one: a request that failed for want of an answer is
// still awaited, and its answer, when it comes, is the answer of the oldest request then waiting or,
// when none waits, of the next one made, which then goes no further than the server. Answers come in
// the order of the requests but carry no mark of theirs, so each is taken for the oldest request
// still awaited, and its notice gives when that one was sent: the earliest its frame can have been
// captured. A request the emulator side never answers so leaves the answers after it dated a request
// early, which only makes them look older than they are. Answers nobody asked for are dropped.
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
    // Ends the link to the emulator side that is connected, for an emulator its owner no longer
    // uses (one it restarts): nothing of that link is delivered from here on, neither its notices
    // still queued nor what it sends until its close, which brings no notice either; only each
    // screenshot request of it still gets its one notice, a failure. Another emulator side may
    // connect afterwards. Nothing when no link is up.
    void EndLink();

    const Tamsel::String& GetName() const { return m_name; }
    // Notices queued and not yet delivered.
    std::size_t GetPendingNotices();

private:
    enum class ENotice { eConnected, eDisconnected, eHeartBeat, eScreenshot, eRecordDone };
    // When a screenshot request was sent, in the engine clock's milliseconds and in the unstarved ones
    // of the thread that sent it.
    struct SSent {
        std::uint64_t ms = 0;
        std::int64_t unstarvedMs = 0;
    };
    struct SNotice {
        ENotice kind;
        bool success = false;
        std::int32_t first = 0;
        std::int32_t second = 0;
        // A screenshot's: when the request it answers was sent.
        SSent asked{};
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
    // Queues a failure for every screenshot request still waiting and forgets those awaited, for a
    // link that ends. With the lock held.
    void _FailWaitingScreenshots();
    // When the oldest request that waits for its notice was sent. With the lock held, while one waits.
    const SSent& _OldestWaiting() const;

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
    // The link was ended here and its close is still to come: what it reports until then is dropped.
    bool m_linkEnding = false;
    // When each screenshot request whose answer may still come was sent, oldest first; the last
    // m_screenshotsWaiting of them have had no notice yet.
    std::deque<SSent> m_screenshotsAwaited;
    std::size_t m_screenshotsWaiting = 0;
    // An answer with a frame that came while no request waited: the next request's.
    std::optional<SNotice> m_lateFrame;
    bool m_started = false;
};
