#include "engine/system/EndRequestSignals.h"

#include "Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using Tamsel::EndRequestSignals;
using namespace std::chrono_literals;

namespace {

// A handler of the test's own, to see what is in place before and after.
void Marker(int) {}

struct sigaction Disposition(int signal)
{
    struct sigaction current = {};
    ::sigaction(signal, nullptr, &current);
    return current;
}

void SetDisposition(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

// Runs the body in a forked child and returns how the child ended (waitpid's status), or nothing
// when it still ran after Eventually's bound: then it is killed.
template <class Body>
std::optional<int> ChildEnd(Body body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    if (Eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }))
        return status;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return std::nullopt;
}

} // namespace

// Each signal is handed over on the object's thread and the process goes on; once the object goes,
// the handlers found at the start are back.
TEST(EndRequestSignals, EachSignalAsksTheEndAndTheProcessGoesOn)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        SetDisposition(signal, Marker);
        std::atomic<int> requested{0};
        std::atomic<bool> onAnotherThread{false};
        const auto test = std::this_thread::get_id();
        {
            EndRequestSignals signals(
                [&](int received) {
                    onAnotherThread = std::this_thread::get_id() != test;
                    requested = received;
                },
                60s);
            ::raise(signal);
            ASSERT_TRUE(Eventually([&] { return requested.load() != 0; }));
            EXPECT_EQ(requested.load(), signal);
            EXPECT_TRUE(onAnotherThread.load());
        }
        EXPECT_EQ(Disposition(signal).sa_handler, Marker);
        SetDisposition(signal, SIG_DFL);
    }
}

// A signal that the program was started with ignored (nohup) stays ignored.
TEST(EndRequestSignals, AnIgnoredSignalStaysIgnored)
{
    SetDisposition(SIGHUP, SIG_IGN);
    std::atomic<int> requested{0};
    {
        EndRequestSignals signals([&](int received) { requested = received; }, 60s);
        EXPECT_EQ(Disposition(SIGHUP).sa_handler, SIG_IGN);
        ::raise(SIGHUP);
        // The other signals still reach it, and after them SIGHUP is still ignored.
        ::raise(SIGTERM);
        ASSERT_TRUE(Eventually([&] { return requested.load() != 0; }));
        EXPECT_EQ(requested.load(), SIGTERM);
        EXPECT_EQ(Disposition(SIGHUP).sa_handler, SIG_IGN);
    }
    SetDisposition(SIGHUP, SIG_DFL);
}

// What ends a process that a signal asked to end, in a child each: a second signal at once, the
// grace time running out by the first signal, and the end of main by the signal once the end is
// done; an end done within the grace time leaves the process to end as it chooses.
TEST(EndRequestSignals, HowTheProcessEndsTable)
{
    struct Case {
        const char* what;
        int first;
        std::optional<int> second;
        std::chrono::milliseconds grace;
        bool endDone;          // the object goes within the grace time
        bool mainEndsBySignal; // then the end of main
        bool signalled;
        int status;            // the signal that ended the child, or its exit code
    };
    const Case cases[] = {
        {"a second signal", SIGTERM, SIGINT, 60s, false, false, true, SIGINT},
        {"no end within the grace time", SIGHUP, std::nullopt, 300ms, false, false, true, SIGHUP},
        {"an end within the grace time", SIGTERM, std::nullopt, 300ms, true, false, false, 0},
        {"the end done, main ends by the signal", SIGINT, std::nullopt, 300ms, true, true, true, SIGINT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<int> status = ChildEnd([&c] {
            std::atomic<int> requested{0};
            std::optional<EndRequestSignals> signals;
            signals.emplace([&](int received) { requested = received; }, c.grace);
            ::raise(c.first);
            while (requested.load() == 0)
                std::this_thread::sleep_for(1ms);
            if (c.second)
                ::raise(*c.second);
            if (c.endDone)
                signals.reset();
            if (c.mainEndsBySignal)
                EndRequestSignals::EndByReceivedSignal();
            std::this_thread::sleep_for(c.endDone ? 3 * c.grace : 10s);
        });
        ASSERT_TRUE(status) << "the child still ran";
        if (c.signalled) {
            ASSERT_TRUE(WIFSIGNALED(*status)) << *status;
            EXPECT_EQ(WTERMSIG(*status), c.status);
        } else {
            ASSERT_TRUE(WIFEXITED(*status)) << *status;
            EXPECT_EQ(WEXITSTATUS(*status), c.status);
        }
    }
}
