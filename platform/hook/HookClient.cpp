#include "platform/hook/HookClient.h"
#include "platform/hook/HookChannel.h"

#include "engine/core/Clock.h"
#include "engine/log/Logging.h"
#include "engine/system/SharedMemory.h"
#include "platform/hook/HookMessages.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>

namespace {

// An installer sends its request right after connecting; this only guards against one that hangs.
constexpr std::int32_t kInstallerMessageMs = 2000;

} // namespace

struct HookClient::SLink {
    int fd = -1;
    HookChannel::Reader reader;
    Tamsel::SharedMemory block;
};

HookClient::HookClient(SOptions options) : m_options(options) {}

HookClient::~HookClient()
{
    Stop();
}

bool HookClient::Start()
{
    if (m_thread.joinable())
        return true;
    if (!m_wake.IsValid() || !m_injectListener.Open(HookChannel::InjectSocketPath(m_options.injectId)))
        return false;
    m_stopping = false;
    m_thread = std::thread([this] { _Loop(); });
    return true;
}

void HookClient::Stop()
{
    if (m_thread.joinable()) {
        m_stopping = true;
        m_wake.Signal();
        m_thread.join();
        m_wake.Drain();
        m_injectListener.Close();
    }
    _CloseServer();
}

bool HookClient::ConnectNow(const Tamsel::String& serverName)
{
    return m_thread.joinable() && _Connect(serverName);
}

void HookClient::Disconnect()
{
    _CloseServer();
}

bool HookClient::DeliverFrame(const SHookFrameHeader& header, const void* pixels, std::size_t byteCount)
{
    std::lock_guard lock(m_mutex);
    if (!m_link || m_link->block.Map() != 0)
        return false;
    const std::size_t blockSize = static_cast<std::size_t>(m_link->block.GetSize());
    WriteHookFrame(m_link->block.GetData(), blockSize, header, pixels, byteCount);
    m_link->block.Unmap();
    Tamsel::Packet message = HookChannel::Begin(eHookScreenshotDone);
    message << true << std::int32_t{0};
    return HookChannel::Send(m_link->fd, message);
}

bool HookClient::DeliverFailure()
{
    Tamsel::Packet message = HookChannel::Begin(eHookScreenshotDone);
    message << false << std::int32_t{0};
    return _SendToServer(message);
}

bool HookClient::SendRecordDone(std::int32_t first, std::int32_t second)
{
    Tamsel::Packet message = HookChannel::Begin(eHookRecordDone);
    message << first << second;
    return _SendToServer(message);
}

bool HookClient::_SendToServer(Tamsel::Packet& message)
{
    std::lock_guard lock(m_mutex);
    return m_link && HookChannel::Send(m_link->fd, message);
}

bool HookClient::_Connect(const Tamsel::String& serverName)
{
    auto link = std::make_unique<SLink>();
    link->fd = HookChannel::Connect(HookChannel::ServerSocketPath(serverName));
    if (link->fd < 0) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Hook server " << serverName << " does not answer");
        return false;
    }
    Tamsel::Packet hello = HookChannel::Begin(eHookHello);
    hello << kHookChannelVersion << static_cast<std::uint32_t>(::getpid());
    if (link->block.Create(HookChannel::SharedBlockName(serverName), kHookBlockSize) != 0 || !HookChannel::Send(link->fd, hello)) {
        ::close(link->fd);
        return false;
    }
    _CloseServer();
    {
        std::lock_guard lock(m_mutex);
        m_link = std::move(link);
        m_connected = true;
    }
    // The loop watches the link it saw last: the new one from its next turn.
    m_wake.Signal();
    return true;
}

void HookClient::_CloseServer()
{
    std::unique_ptr<SLink> link;
    {
        std::lock_guard lock(m_mutex);
        link = std::move(m_link);
        m_connected = false;
    }
    if (link) {
        ::close(link->fd);
        m_wake.Signal();
    }
}

std::int32_t HookClient::_PollTimeoutMs()
{
    std::lock_guard lock(m_mutex);
    if (!m_connectAtMs)
        return -1;
    const std::uint64_t now = Tamsel::MonotonicMilliseconds();
    if (*m_connectAtMs <= now)
        return 0;
    const auto real = Tamsel::GetClock().ToRealDuration(std::chrono::milliseconds(*m_connectAtMs - now));
    return static_cast<std::int32_t>(std::chrono::ceil<std::chrono::milliseconds>(real).count());
}

void HookClient::_Loop()
{
    while (!m_stopping) {
        int serverFd = -1;
        {
            std::lock_guard lock(m_mutex);
            serverFd = m_link ? m_link->fd : -1;
        }
        std::array<pollfd, 3> watched{{{m_wake.Fd(), POLLIN, 0}, {m_injectListener.Fd(), POLLIN, 0}, {serverFd, POLLIN, 0}}};
        if (::poll(watched.data(), serverFd >= 0 ? 3 : 2, _PollTimeoutMs()) < 0 && errno != EINTR)
            return;
        if (watched[0].revents)
            m_wake.Drain();
        if (watched[1].revents & POLLIN)
            _AcceptInstaller();
        if (serverFd >= 0 && watched[2].revents)
            _ServeServer();

        Tamsel::String due;
        {
            std::lock_guard lock(m_mutex);
            if (m_connectAtMs && *m_connectAtMs <= Tamsel::MonotonicMilliseconds()) {
                m_connectAtMs.reset();
                due = m_pendingServer;
            }
        }
        if (!due.empty())
            _Connect(due);
    }
}

void HookClient::_AcceptInstaller()
{
    int fd = HookChannel::AcceptSameUser(m_injectListener.Fd());
    if (fd < 0)
        return;
    Tamsel::Packet message(64, true);
    std::uint32_t type = 0;
    SHookMessage fields;
    if (!HookChannel::ReceiveOne(fd, kInstallerMessageMs, message, type)) {
        ::close(fd);
        return;
    }
    if (!HookChannel::ReadFields(type, message, fields)) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Bad message from a hook installer");
    } else if (type == eHookInstall) {
        const bool accepted = HookChannel::IsValidServerName(fields.serverName);
        if (accepted) {
            std::lock_guard lock(m_mutex);
            m_pendingServer = fields.serverName;
            m_connectAtMs = Tamsel::MonotonicMilliseconds() + static_cast<std::uint64_t>(std::max(0, m_options.connectDelayMs));
            m_installed = true;
        }
        Tamsel::Packet answer = HookChannel::Begin(eHookInstallDone);
        answer << accepted;
        HookChannel::Send(fd, answer);
        if (accepted && onInstalled)
            onInstalled(fields.rightVersion);
    } else if (type == eHookUninstall) {
        {
            std::lock_guard lock(m_mutex);
            m_connectAtMs.reset();
            m_installed = false;
        }
        _CloseServer();
        if (onUninstalled)
            onUninstalled();
    }
    ::close(fd);
}

void HookClient::_ServeServer()
{
    Tamsel::Packet message(64, true);
    std::uint32_t type = 0;
    bool open = true;
    {
        std::lock_guard lock(m_mutex);
        if (!m_link)
            return;
        open = m_link->reader.Fill(m_link->fd) != HookChannel::Reader::EResult::eClosed;
    }
    for (;;) {
        HookChannel::Reader::EResult result;
        {
            std::lock_guard lock(m_mutex);
            if (!m_link)
                return;
            result = m_link->reader.Next(message, type);
        }
        if (result == HookChannel::Reader::EResult::eNeedMore)
            break;
        if (result == HookChannel::Reader::EResult::eBad) {
            open = false;
            break;
        }
        SHookMessage fields;
        if (!HookChannel::ReadFields(type, message, fields)) {
            open = false;
            break;
        }
        if (type == eHookTakeScreenshot) {
            if (onScreenshotRequested)
                onScreenshotRequested(fields.param, fields.flag);
            else
                DeliverFailure();
        } else if (type == eHookHeartBeat) {
            Tamsel::Packet answer = HookChannel::Begin(eHookHeartBeatAnswer);
            if (m_answerHeartBeats && _SendToServer(answer))
                ++m_heartBeatsAnswered;
        } else {
            open = false;
            break;
        }
    }
    if (!open)
        _CloseServer();
}
