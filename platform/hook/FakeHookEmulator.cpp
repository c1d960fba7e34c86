#include "platform/hook/FakeHookEmulator.h"

IHookLinkEvents* FakeHookEmulator::_Events(bool connected)
{
    std::lock_guard lock(m_mutex);
    return !connected || m_connected ? m_events : nullptr;
}

void FakeHookEmulator::Connect()
{
    {
        std::lock_guard lock(m_mutex);
        m_connected = true;
    }
    if (IHookLinkEvents* events = _Events(true))
        events->OnLinkConnected();
}

void FakeHookEmulator::Disconnect()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_connected)
            return;
        m_connected = false;
    }
    if (IHookLinkEvents* events = _Events(false))
        events->OnLinkClosed();
}

void FakeHookEmulator::AnswerScreenshot(bool success, std::int32_t value)
{
    if (IHookLinkEvents* events = _Events(true))
        events->OnScreenshotAnswered(success, value);
}

void FakeHookEmulator::RecordDone(std::int32_t first, std::int32_t second)
{
    if (IHookLinkEvents* events = _Events(true))
        events->OnRecordDone(first, second);
}

bool FakeHookEmulator::IsConnected()
{
    std::lock_guard lock(m_mutex);
    return m_connected;
}

SHookInstallRequest FakeHookEmulator::GetLastInstall()
{
    std::lock_guard lock(m_mutex);
    return m_lastInstall;
}

bool FakeHookEmulator::Start(const char*, IHookLinkEvents& events)
{
    std::lock_guard lock(m_mutex);
    m_events = &events;
    return true;
}

void FakeHookEmulator::Stop()
{
    std::lock_guard lock(m_mutex);
    m_events = nullptr;
    m_connected = false;
}

bool FakeHookEmulator::RequestScreenshot(std::int32_t, bool)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_connected)
            return false;
        ++screenshotRequests;
    }
    if (answerScreenshots)
        AnswerScreenshot(true);
    return true;
}

bool FakeHookEmulator::RequestHeartBeat()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_connected)
            return false;
        ++heartBeatRequests;
    }
    IHookLinkEvents* events = _Events(true);
    if (answerHeartBeats && events)
        events->OnHeartBeatAnswered();
    return true;
}

bool FakeHookEmulator::Install(const SHookInstallRequest& request)
{
    ++installs;
    {
        std::lock_guard lock(m_mutex);
        m_lastInstall = request;
    }
    if (!installSucceeds)
        return false;
    if (connectOnInstall)
        Connect();
    return true;
}

void FakeHookEmulator::Uninstall(std::uint32_t)
{
    ++uninstalls;
    Disconnect();
}
