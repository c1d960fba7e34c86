#include "engine/system/EndRequestSignals.h"

#include "engine/crash/ThreadSignalStack.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <iterator>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace Tamsel {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
static_assert(std::size(kEndSignals) == EndRequestSignals::kSignalCount);
constexpr char kSignalled = 1;
constexpr char kStopWatching = 0;

std::atomic<int> g_received{0};
std::atomic<int> g_wakeWriteEnd{-1};

void SetDefault(int signal)
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

[[noreturn]] void EndBy(int signal)
{
    SetDefault(signal);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal);
}

void WriteWake(int fd, char byte)
{
    while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
    }
}

// Async-signal-safe calls only. The signals it handles go back to their default, so that the next
// one ends the process at once; one left ignored stays so.
void OnEndSignal(int signal)
{
    for (const int each : kEndSignals) {
        struct sigaction current = {};
        if (::sigaction(each, nullptr, &current) == 0 && current.sa_handler == OnEndSignal)
            SetDefault(each);
    }
    int none = 0;
    g_received.compare_exchange_strong(none, signal);
    const int savedErrno = errno;
    WriteWake(g_wakeWriteEnd.load(), kSignalled);
    errno = savedErrno;
}

} // namespace

EndRequestSignals::EndRequestSignals(Request onRequest, std::chrono::milliseconds grace)
    : m_onRequest(std::move(onRequest)), m_grace(grace)
{
    g_received = 0;
    // Without its pipe the object stays out of the way: the signals keep ending the process at once.
    if (::pipe2(m_wake, O_CLOEXEC) != 0)
        return;
    // The handler must never wait for the watching thread.
    ::fcntl(m_wake[1], F_SETFL, O_NONBLOCK);
    g_wakeWriteEnd = m_wake[1];
    m_thread = std::thread([this] {
        EnsureThreadSignalStack();
        _Watch();
    });

    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : kEndSignals)
        sigaddset(&action.sa_mask, signal);
    for (std::size_t i = 0; i < kSignalCount; ++i) {
        if (::sigaction(kEndSignals[i], nullptr, &m_previous[i]) != 0 || m_previous[i].sa_handler == SIG_IGN)
            continue;
        m_installed[i] = ::sigaction(kEndSignals[i], &action, nullptr) == 0;
    }
}

EndRequestSignals::~EndRequestSignals()
{
    for (std::size_t i = 0; i < kSignalCount; ++i)
        if (m_installed[i])
            ::sigaction(kEndSignals[i], &m_previous[i], nullptr);
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_ended.notify_all();
    WriteWake(m_wake[1], kStopWatching);
    m_thread.join();
    g_wakeWriteEnd = -1;
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void EndRequestSignals::EndByReceivedSignal()
{
    if (const int signal = g_received.load())
        EndBy(signal);
}

void EndRequestSignals::_Watch()
{
    char byte = kStopWatching;
    while (::read(m_wake[0], &byte, 1) < 0 && errno == EINTR) {
    }
    if (byte != kSignalled)
        return;
    m_onRequest(g_received.load());
    std::unique_lock lock(m_mutex);
    if (!m_ended.wait_for(lock, m_grace, [this] { return m_ending; }))
        EndBy(g_received.load());
}

} // namespace Tamsel
