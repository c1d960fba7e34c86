#include "platform/hook/SocketHookTransport.h"

#include "engine/crash/ThreadSignalStack.h"
#include "engine/log/Logging.h"
#include "platform/hook/HookMessages.h"

#include <array>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

SocketHookTransport::~SocketHookTransport()
{
    Stop();
}

bool SocketHookTransport::Start(const char* serverName, IHookLinkEvents& events)
{
    if (m_reader.joinable())
        return false;
    if (!m_wake.IsValid() || !m_listener.Open(HookChannel::ServerSocketPath(serverName))) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Hook server " << serverName << " can not listen");
        return false;
    }
    m_events = &events;
    m_reader = std::thread([this] {
        Tamsel::EnsureThreadSignalStack();
        _ReadLoop();
    });
    return true;
}

void SocketHookTransport::Stop()
{
    if (!m_reader.joinable())
        return;
    m_wake.Signal();
    m_reader.join();
    m_wake.Drain();
    {
        std::lock_guard lock(m_clientMutex);
        if (m_client >= 0)
            ::close(m_client);
        m_client = -1;
        m_greeted = false;
    }
    m_listener.Close();
    m_events = nullptr;
}

bool SocketHookTransport::RequestScreenshot(std::int32_t param, bool flag)
{
    Tamsel::Packet message = HookChannel::Begin(eHookTakeScreenshot);
    message << param << flag;
    return _Send(message);
}

bool SocketHookTransport::RequestHeartBeat()
{
    Tamsel::Packet message = HookChannel::Begin(eHookHeartBeat);
    return _Send(message);
}

void SocketHookTransport::CloseLink()
{
    // Shut down, not closed: the reader still polls the descriptor, whose number must not be handed
    // to another socket meanwhile. It reads to the end of the stream and closes the link as ever.
    std::lock_guard lock(m_clientMutex);
    if (m_client >= 0)
        ::shutdown(m_client, SHUT_RDWR);
}

bool SocketHookTransport::_Send(Tamsel::Packet& message)
{
    std::lock_guard lock(m_clientMutex);
    return m_greeted && HookChannel::Send(m_client, message);
}

void SocketHookTransport::_ReadLoop()
{
    for (;;) {
        int client = -1;
        {
            std::lock_guard lock(m_clientMutex);
            client = m_client;
        }
        std::array<pollfd, 3> watched{{{m_wake.Fd(), POLLIN, 0}, {m_listener.Fd(), POLLIN, 0}, {client, POLLIN, 0}}};
        if (::poll(watched.data(), client >= 0 ? 3 : 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Hook server poll failed, errno " << errno);
            return;
        }
        if (watched[0].revents)
            return;
        if (watched[1].revents & POLLIN) {
            int accepted = HookChannel::AcceptSameUser(m_listener.Fd());
            if (accepted >= 0 && client >= 0) {
                TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "A second hook client refused");
                ::close(accepted);
            } else if (accepted >= 0) {
                std::lock_guard lock(m_clientMutex);
                m_client = accepted;
                m_clientReader = {};
            }
        }
        if (client >= 0 && watched[2].revents)
            _ServeClient();
    }
}

void SocketHookTransport::_ServeClient()
{
    const bool open = m_clientReader.Fill(m_client) != HookChannel::Reader::EResult::eClosed;
    if (!_HandleMessages() || !open)
        _CloseClient();
}

bool SocketHookTransport::_HandleMessages()
{
    Tamsel::Packet message(64, true);
    std::uint32_t type = 0;
    for (;;) {
        const auto result = m_clientReader.Next(message, type);
        if (result == HookChannel::Reader::EResult::eNeedMore)
            return true;
        if (result != HookChannel::Reader::EResult::eMessage || !_HandleMessage(type, message)) {
            TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Bad hook message from the client (type " << type << "), link closed");
            return false;
        }
    }
}

bool SocketHookTransport::_HandleMessage(std::uint32_t type, Tamsel::Packet& message)
{
    SHookMessage fields;
    if (!HookChannel::ReadFields(type, message, fields))
        return false;
    if (type == eHookHello) {
        std::lock_guard lock(m_clientMutex);
        if (fields.version != kHookChannelVersion || m_greeted)
            return false;
        m_greeted = true;
    } else if (!m_greeted) {
        return false; // a client that has not said hello has nothing else to say
    }
    switch (type) {
    case eHookHello:
        m_events->OnLinkConnected();
        return true;
    case eHookScreenshotDone:
        m_events->OnScreenshotAnswered(fields.success, fields.value);
        return true;
    case eHookHeartBeatAnswer:
        m_events->OnHeartBeatAnswered();
        return true;
    case eHookRecordDone:
        m_events->OnRecordDone(fields.first, fields.second);
        return true;
    default:
        return false;
    }
}

void SocketHookTransport::_CloseClient()
{
    bool wasGreeted = false;
    {
        std::lock_guard lock(m_clientMutex);
        ::close(m_client);
        m_client = -1;
        wasGreeted = m_greeted;
        m_greeted = false;
    }
    if (wasGreeted)
        m_events->OnLinkClosed();
}
