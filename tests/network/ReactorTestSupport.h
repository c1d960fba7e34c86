#pragma once

#include "engine/core/Clock.h"
#include "engine/log/MemoryLogListener.h"
#include "network/posix/Reactor_Select.h"
#include "network/reactor/Reactor.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ReactorTest {

// Records every callback it gets as "<name>:<event>" into a shared journal; hooks let a test act
// from inside a callback.
class JournalHandler : public Network::IEventHandler {
public:
    JournalHandler(Network::EHandlerType type, std::string name, std::vector<std::string>& journal,
                   std::int32_t handle = -1)
        : IEventHandler(type), m_name(std::move(name)), m_journal(journal)
    {
        if (handle != -1)
            _handle = handle;
    }

    void HandleExit() override { Note("exit"); }
    void HandleClose() override { Note("close"); }
    void HandleSignal() override
    {
        Note("signal");
        if (onSignal)
            onSignal();
    }
    void HandleRead(std::int32_t) override
    {
        Note("read");
        if (onRead)
            onRead();
    }
    void HandleWrite(std::int32_t) override
    {
        Note("write");
        if (onWrite)
            onWrite();
    }
    void HandleTimer() override
    {
        Note("timer");
        if (onTimer)
            onTimer();
    }

    std::function<void()> onSignal, onRead, onWrite, onTimer;

private:
    void Note(const char* what) { m_journal.push_back(m_name + ":" + what); }

    std::string m_name;
    std::vector<std::string>& m_journal;
};

// A connected Unix-domain pair closed at the end of the test.
struct SocketPair {
    SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0); }
    ~SocketPair()
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    int fds[2] = {-1, -1};
};

// A reactor on the select backend, a virtual clock that starts at a fixed wall time, and every
// log line captured.
class ReactorFixture : public ::testing::Test {
protected:
    ReactorFixture() : clock(Tamsel::IClock::WallTime(std::chrono::seconds(1'700'000'000))), clockGuard(clock)
    {
        EXPECT_EQ(reactor.Initialize(new Network::CReactor_Select()), 0);
    }
    ~ReactorFixture() override
    {
        reactor.Finalize();
        Network::Reactor::SetSignalReactor(nullptr);
    }

    void Advance(std::int64_t milliseconds) { clock.Advance(std::chrono::milliseconds(milliseconds)); }
    void Passes(int count)
    {
        for (int i = 0; i < count; ++i)
            reactor.RunEventsLoop(30);
    }
    std::size_t CountOf(const std::string& entry) const
    {
        std::size_t count = 0;
        for (const auto& line : journal)
            count += line == entry;
        return count;
    }

    // Handlers live as long as the fixture, so the reactor may still hold them when it finalises.
    JournalHandler& Make(Network::EHandlerType type, std::string name, std::int32_t handle = -1)
    {
        handlers.push_back(std::make_unique<JournalHandler>(type, std::move(name), journal, handle));
        return *handlers.back();
    }

    Tamsel::ScopedLogCapture logs;
    Tamsel::ManualClock clock;
    Tamsel::ScopedClock clockGuard;
    Network::Reactor reactor;
    std::vector<std::string> journal;
    std::vector<std::unique_ptr<JournalHandler>> handlers;
};

} // namespace ReactorTest
