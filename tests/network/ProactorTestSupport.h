#pragma once

// Helpers for the completion-port tests: sockets, descriptor counts, a handler that records its
// completions, a manager that counts what the worker unit reports, and a way to run code on a
// thread unit's own thread.

#include "network/ILinkEventHandler.h"
#include "network/posix/SockUtil.h"
#include "network/proactor/AsynchAccept.h"
#include "network/proactor/AsynchDgram.h"
#include "network/proactor/AsynchStream.h"
#include "network/reactor/ReactorThreadUnit.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace ProactorTest {

using namespace Network;

// Every wait of these tests only guards against a hang.
constexpr auto kHangGuard = std::chrono::seconds(30);

inline std::size_t OpenDescriptorCount()
{
    std::size_t count = 0;
    if (DIR* folder = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(folder))
            count += entry->d_name[0] != '.';
        ::closedir(folder);
    }
    return count;
}

// Waits until the condition holds or the hang guard runs out.
inline bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A connected stream pair: [0] goes to the code under test, [1] is the peer. Closed at the end
// unless a test took an end (set to -1).
struct StreamPair {
    StreamPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0); }
    ~StreamPair()
    {
        for (int end : ends) {
            if (end >= 0)
                ::close(end);
        }
    }
    int ends[2] = {-1, -1};
};

inline sockaddr_in Loopback(std::uint16_t port = 0)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A socket of the type bound to loopback on a free port; its address through address().
struct BoundSocket {
    explicit BoundSocket(int type)
    {
        socket = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
        const sockaddr_in any = Loopback();
        EXPECT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&any), sizeof(any)), 0);
    }
    ~BoundSocket()
    {
        if (socket >= 0)
            ::close(socket);
    }
    sockaddr_in address() const
    {
        sockaddr_in bound{};
        socklen_t length = sizeof(bound);
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length);
        return bound;
    }
    int socket = -1;
};

// One slot call as the handler saw it.
struct SCompletionRecord {
    std::string slot;
    std::uint32_t bytes = 0;
    int success = 0;
    EIoError error = EIoError::eSuccess;
    std::uint32_t threadId = 0;
    SocketHandle acceptHandle = INVALID_SOCKET_HANDLE;
    InetAddr local;
    InetAddr remote;
};

class RecordingAsynchHandler : public Asynch_Handler {
public:
    void handle_read_stream(const Asynch_Read_Stream_Result& result) override { _Record("read", result); }
    void handle_write_stream(const Asynch_Write_Stream_Result& result) override
    {
        if (onWrite)
            onWrite(result);
        _Record("write", result);
    }
    void handle_read_dgram(const Asynch_Read_Dgram_Result& result) override
    {
        SCompletionRecord record = _Make("read_dgram", result);
        result.remote_address(record.remote);
        _Add(record);
    }
    void handle_write_dgram(const Asynch_Write_Dgram_Result& result) override { _Record("write_dgram", result); }
    void handle_accept(const Asynch_Accept_Result& result) override
    {
        SCompletionRecord record = _Make("accept", result);
        record.acceptHandle = result.accept_handle();
        result.addresses(record.local, record.remote);
        _Add(record);
    }
    std::int32_t cancel() override
    {
        cancelled.fetch_add(1);
        return onCancel ? onCancel() : 0;
    }

    bool WaitForCount(std::size_t count)
    {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, kHangGuard, [&] { return _records.size() >= count; });
    }
    std::vector<SCompletionRecord> Records() const
    {
        std::lock_guard lock(_mutex);
        return _records;
    }

    std::function<void(const Asynch_Write_Stream_Result&)> onWrite;
    std::function<std::int32_t()> onCancel;
    std::atomic<int> cancelled{0};

private:
    static SCompletionRecord _Make(const char* slot, const Asynch_Result& result)
    {
        SCompletionRecord record;
        record.slot = slot;
        record.bytes = result.bytes_transferred();
        record.success = result.success();
        record.error = result.error();
        record.threadId = Tamsel::Thread::GetCurrentThreadId();
        return record;
    }
    void _Record(const char* slot, const Asynch_Result& result) { _Add(_Make(slot, result)); }
    void _Add(const SCompletionRecord& record)
    {
        std::lock_guard lock(_mutex);
        _records.push_back(record);
        _changed.notify_all();
    }

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<SCompletionRecord> _records;
};

// Counts what the worker unit reports to the application.
class CountingManager : public ILinkEventHandlerManager {
public:
    LinkEventHandlerPtr CreateLinkEventHandler(ServiceInfo*, INetworkSession*) override { return {}; }
    bool OnTimer(IEventHandler*) override
    {
        timers.fetch_add(1);
        return true;
    }
    void OnSignal(IEventHandler*, std::int32_t) override { signals.fetch_add(1); }
    void OnLogicUpdate(const Tamsel::String&) override { logicUpdates.fetch_add(1); }
    void OnConnectFailed(ServiceInfo*) override {}
    void OnExit() override {}

    std::atomic<int> timers{0};
    std::atomic<int> signals{0};
    std::atomic<int> logicUpdates{0};
};

// Runs the work on the unit's own thread and waits for it (a started unit is required).
class CallTask : public Reactor_DelayTaskBase {
public:
    CallTask(Reactor_Thread_Unit* unit, std::function<void()> work) : Reactor_DelayTaskBase(unit), m_work(std::move(work)) {}
    std::int32_t HandleDelayTask() override
    {
        m_work();
        m_done.set_value();
        return 0;
    }
    void HandleExit() override {}
    std::future<void> Done() { return m_done.get_future(); }

private:
    std::function<void()> m_work;
    std::promise<void> m_done;
};

inline bool RunOnUnit(Reactor_Thread_Unit& unit, std::function<void()> work)
{
    auto* task = new CallTask(&unit, std::move(work));
    std::future<void> done = task->Done();
    unit.Add_DelayTask(task);
    return done.wait_for(kHangGuard) == std::future_status::ready;
}

} // namespace ProactorTest
