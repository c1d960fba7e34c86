#include "platform/hook/HookServer.h"
#include "platform/hook/HookChannel.h"

#include "engine/core/Clock.h"
#include "engine/log/Logging.h"
#include "engine/system/SharedMemory.h"
#include "platform/hook/SocketHookTransport.h"

#include <algorithm>

struct HookServer::SBlock {
    Tamsel::SharedMemory memory;
};

HookServer::HookServer(const Tamsel::String& name, IHookServerNotify* notify, std::int32_t size,
                       std::unique_ptr<IHookTransport> transport)
    : m_name(name), m_notify(notify), m_size(size), m_transport(std::move(transport))
{
    if (!m_transport)
        m_transport = std::make_unique<SocketHookTransport>();
}

HookServer::~HookServer()
{
    Stop();
}

bool HookServer::Start()
{
    if (m_started)
        return true;
    auto block = std::make_unique<SBlock>();
    if (block->memory.Create(HookChannel::SharedBlockName(m_name), m_size) != 0) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Can not attach the shared block " << m_name);
        return false;
    }
    if (!m_transport->Start(m_name.c_str(), *this))
        return false;
    m_block = std::move(block);
    m_started = true;
    return true;
}

void HookServer::Stop()
{
    if (!m_started)
        return;
    m_transport->Stop();
    m_block.reset();
    std::lock_guard lock(m_mutex);
    m_notices.clear();
    m_linkUp = false;
    m_linkEnding = false;
    m_screenshotsAwaited.clear();
    m_screenshotsWaiting = 0;
    m_lateFrame.reset();
    m_started = false;
}

void HookServer::Update()
{
    std::size_t budget = 0;
    std::size_t unanswered = 0;
    {
        std::lock_guard lock(m_mutex);
        unanswered = _FailUnansweredScreenshots();
        // Only what is queued now: a link that keeps reporting can not hold the caller here.
        budget = m_notices.size();
    }
    for (; unanswered > 0; --unanswered)
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "No answer to a screenshot request within " << kScreenshotAnswerMs << " ms");
    while (budget-- > 0) {
        SNotice notice;
        {
            std::lock_guard lock(m_mutex);
            if (m_notices.empty())
                return;
            notice = m_notices.front();
            m_notices.pop_front();
        }
        _Deliver(notice);
    }
}

void HookServer::TakeScreenshot(std::int32_t param, bool flag)
{
    std::lock_guard lock(m_mutex);
    // The frame is at hand already: a busy emulator side is not asked for another one as well.
    if (m_lateFrame) {
        m_notices.push_back(*m_lateFrame);
        m_lateFrame.reset();
        return;
    }
    // Counted before it is sent, and sent under the lock: the answer, from whichever thread it
    // comes, finds its request.
    if (m_linkUp) {
        m_screenshotsAwaited.push_back({Tamsel::MonotonicMilliseconds(), Tamsel::UnstarvedMilliseconds()});
        ++m_screenshotsWaiting;
        if (m_transport->RequestScreenshot(param, flag))
            return;
        m_screenshotsAwaited.pop_back();
        --m_screenshotsWaiting;
    }
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "No hook client to take a screenshot");
    m_notices.push_back({ENotice::eScreenshot, false, 0, 0});
}

void HookServer::RequestHeartBeat()
{
    std::lock_guard lock(m_mutex);
    if (m_linkUp)
        m_transport->RequestHeartBeat();
}

void HookServer::EndLink()
{
    std::lock_guard lock(m_mutex);
    if (!m_linkUp)
        return;
    m_linkUp = false;
    m_linkEnding = true;
    // The notices queued since the last disconnect are this link's: of those, only the screenshots'
    // stay, as failures.
    const auto linkStart = std::find_if(m_notices.rbegin(), m_notices.rend(), [](const SNotice& notice) {
                               return notice.kind == ENotice::eDisconnected;
                           }).base();
    std::deque<SNotice> kept(m_notices.begin(), linkStart);
    for (auto notice = linkStart; notice != m_notices.end(); ++notice) {
        if (notice->kind == ENotice::eScreenshot)
            kept.push_back({ENotice::eScreenshot, false, 0, 0, notice->asked});
    }
    m_notices = std::move(kept);
    _FailWaitingScreenshots();
    m_transport->CloseLink();
}

std::size_t HookServer::GetPendingNotices()
{
    std::lock_guard lock(m_mutex);
    return m_notices.size();
}

void HookServer::OnLinkConnected()
{
    std::lock_guard lock(m_mutex);
    m_linkUp = true;
    m_linkEnding = false;
    m_notices.push_back({ENotice::eConnected});
}

void HookServer::OnLinkClosed()
{
    std::lock_guard lock(m_mutex);
    m_linkEnding = false;
    if (!m_linkUp)
        return;
    m_linkUp = false;
    _FailWaitingScreenshots();
    m_notices.push_back({ENotice::eDisconnected});
}

void HookServer::_FailWaitingScreenshots()
{
    for (; m_screenshotsWaiting > 0; --m_screenshotsWaiting)
        m_notices.push_back({ENotice::eScreenshot, false, 0, 0, _OldestWaiting()});
    m_screenshotsAwaited.clear();
    m_lateFrame.reset();
}

void HookServer::OnScreenshotAnswered(bool success, std::int32_t value)
{
    std::lock_guard lock(m_mutex);
    if (m_linkEnding)
        return;
    if (m_screenshotsAwaited.empty()) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "Screenshot answer without a request dropped");
        return;
    }
    // The requests before those still waiting have had their failure.
    const bool timedOut = m_screenshotsAwaited.size() > m_screenshotsWaiting;
    const SNotice answer{ENotice::eScreenshot, success, value, 0, m_screenshotsAwaited.front()};
    m_screenshotsAwaited.pop_front();
    if (timedOut)
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_INFO, "A screenshot request answered after its time-out, "
                                                 << Tamsel::MonotonicMilliseconds() - answer.asked.ms
                                                 << " ms after it was sent");
    if (m_screenshotsWaiting > 0) {
        // The oldest waiting request was sent with the answered one or after it.
        --m_screenshotsWaiting;
        m_notices.push_back(answer);
    } else if (success) {
        m_lateFrame = answer;
    }
    // A failure that comes after its request's time-out says nothing that time-out did not.
}

void HookServer::OnHeartBeatAnswered()
{
    _Queue({ENotice::eHeartBeat});
}

void HookServer::OnRecordDone(std::int32_t first, std::int32_t second)
{
    _Queue({ENotice::eRecordDone, false, first, second});
}

void HookServer::_Queue(const SNotice& notice)
{
    std::lock_guard lock(m_mutex);
    if (!m_linkEnding)
        m_notices.push_back(notice);
}

std::size_t HookServer::_FailUnansweredScreenshots()
{
    if (m_screenshotsWaiting == 0)
        return 0;
    const std::int64_t now = Tamsel::UnstarvedMilliseconds();
    std::size_t failed = 0;
    // The request stays awaited: its answer may still come.
    for (; m_screenshotsWaiting > 0 && now - _OldestWaiting().unstarvedMs >= kScreenshotAnswerMs; ++failed) {
        m_notices.push_back({ENotice::eScreenshot, false, 0, 0, _OldestWaiting()});
        --m_screenshotsWaiting;
    }
    return failed;
}

const HookServer::SSent& HookServer::_OldestWaiting() const
{
    return m_screenshotsAwaited[m_screenshotsAwaited.size() - m_screenshotsWaiting];
}

void HookServer::_Deliver(const SNotice& notice)
{
    if (!m_notify)
        return;
    switch (notice.kind) {
    case ENotice::eConnected:
        m_notify->OnClientConnected();
        break;
    case ENotice::eDisconnected:
        m_notify->OnClientDisconnected();
        break;
    case ENotice::eHeartBeat:
        m_notify->OnResponseHeartBeat();
        break;
    case ENotice::eScreenshot:
        m_notify->OnScreenshotOK(notice.success, nullptr, notice.first, notice.asked.ms, notice.asked.unstarvedMs);
        break;
    case ENotice::eRecordDone:
        m_notify->OnRecordDone(notice.first, notice.second);
        break;
    }
}
