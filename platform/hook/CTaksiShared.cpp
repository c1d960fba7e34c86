#include "platform/hook/CTaksiShared.h"

#include "engine/log/Logging.h"
#include "platform/hook/HookChannel.h"
#include "platform/hook/HookMessages.h"
#include "platform/hook/HookServer.h"
#include "platform/window/WindowCallLimit.h"

#include <unistd.h>

CTaksiShared sg_Shared;

namespace {

// The emulator side answers at once when it runs; kept from a processor on a loaded machine it
// answers seconds late, and a late answer is a busy emulator, not a refusal (a refusal, or a link
// the emulator closed, ends the wait at once). This only guards against one that hangs for good.
constexpr std::int32_t kInstallAnswerMs = 30000;

} // namespace

bool SocketHookInjector::Install(const SHookInstallRequest& request)
{
    int fd = HookChannel::Connect(HookChannel::InjectSocketPath(request.processId));
    if (fd < 0) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "No hook client listens in process " << request.processId);
        return false;
    }
    Tamsel::Packet message = HookChannel::Begin(eHookInstall);
    message << request.rightVersion << request.threadId
            << static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(request.window))
            << std::string_view(request.serverName);
    std::uint32_t type = 0;
    Tamsel::Packet answer(64, true);
    SHookMessage fields;
    // The installation waits on the emulator as the thread's window calls do: their limit, once
    // abandoned (the program's end), ends this wait too, so that an emulator that hangs does not
    // hold the end for the installation's whole wait.
    const Platform::WindowCallLimit* limit = Platform::WindowCallLimit::OfThisThread();
    const bool answered = HookChannel::Send(fd, message) &&
                          HookChannel::ReceiveOne(fd, kInstallAnswerMs, answer, type, limit ? limit->AbandonedFd() : -1);
    const bool installed =
        answered && type == eHookInstallDone && HookChannel::ReadFields(type, answer, fields) && fields.success;
    ::close(fd);
    if (!answered && limit && limit->IsAbandoned())
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "The hook's installation in process " << request.processId
                                                                                   << " was given up: the robot is ending");
    else if (!answered)
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "The hook client in process " << request.processId
                                                                           << " did not answer the hook's installation");
    else if (!installed)
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "The hook client in process " << request.processId << " refused the hook");
    return installed;
}

void SocketHookInjector::Uninstall(std::uint32_t processId)
{
    int fd = HookChannel::Connect(HookChannel::InjectSocketPath(processId));
    if (fd < 0)
        return;
    Tamsel::Packet message = HookChannel::Begin(eHookUninstall);
    HookChannel::Send(fd, message);
    ::close(fd);
}

bool CTaksiShared::HookCBT_Install(HWND window, std::uint32_t threadId, std::uint32_t processId, bool rightVersion)
{
    HookServer* server = HookServer::getSingletonPtr();
    if (!server) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "No hook server to install the hook for");
        return false;
    }
    std::lock_guard lock(m_mutex);
    if (!_Injector().Install({window, threadId, processId, rightVersion, server->GetName()}))
        return false;
    m_processId = processId;
    m_installed.store(true, std::memory_order_release);
    return true;
}

void CTaksiShared::DestroyShared()
{
    std::lock_guard lock(m_mutex);
    if (!m_installed.exchange(false, std::memory_order_acq_rel))
        return;
    _Injector().Uninstall(m_processId);
}

void CTaksiShared::SetInjector(IHookInjector* injector)
{
    std::lock_guard lock(m_mutex);
    m_injector = injector;
    m_installed.store(false, std::memory_order_release);
}

IHookInjector& CTaksiShared::_Injector()
{
    return m_injector ? *m_injector : m_socketInjector;
}
