#include "ReactorTestSupport.h"

#include "engine/log/LogManager.h"
#include "network/reactor/SignalEventManager.h"

#include <atomic>
#include <csignal>

using namespace Network;
using namespace ReactorTest;

namespace {

std::atomic<int> g_previousHandlerCalls{0};

void PreviousHandler(int)
{
    g_previousHandlerCalls.fetch_add(1);
}

void (*CurrentHandler(int signum))(int)
{
    struct sigaction current {};
    ::sigaction(signum, nullptr, &current);
    return current.sa_handler;
}

// Counts lines written while a signal handler runs on the raising thread.
class SignalContextListener : public Tamsel::MemoryLogListener {
public:
    void OnLog(const Tamsel::String& logName, std::int32_t level, const Tamsel::String& file, std::int32_t line,
               const Tamsel::String& function, const Tamsel::String& message) override
    {
        if (raising.load())
            linesInSignalContext.fetch_add(1);
        MemoryLogListener::OnLog(logName, level, file, line, function, message);
    }
    std::atomic<bool> raising{false};
    std::atomic<int> linesInSignalContext{0};
};

class SignalFixture : public ReactorFixture {
protected:
    SignalFixture()
    {
        struct sigaction action {};
        action.sa_handler = &PreviousHandler;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGUSR1, &action, &m_saved);
        g_previousHandlerCalls = 0;
        Reactor::SetSignalReactor(&reactor);
    }
    ~SignalFixture() override { ::sigaction(SIGUSR1, &m_saved, nullptr); }

    JournalHandler& Registered(const std::string& name, int signum)
    {
        auto& handler = Make(eSignalHandler, name, signum);
        EXPECT_EQ(reactor.RegisterHandler(&handler), 0);
        EXPECT_EQ(reactor.RegisterEvents(&handler, EV_SIGNAL), 0);
        return handler;
    }

private:
    struct sigaction m_saved {};
};

} // namespace

TEST_F(SignalFixture, CatchesBeforeAPassBecomeOneActivationWithTheirCount)
{
    Registered("s", SIGUSR1);
    std::raise(SIGUSR1);
    std::raise(SIGUSR1);
    std::raise(SIGUSR1);
    Passes(1);
    EXPECT_EQ(CountOf("s:signal"), 3u);
    Passes(2);
    EXPECT_EQ(CountOf("s:signal"), 3u);
    EXPECT_EQ(g_previousHandlerCalls.load(), 0);
}

TEST_F(SignalFixture, EntriesRunInRegistrationOrderAndTheLastOneRestoresThePreviousHandler)
{
    auto& first = Registered("first", SIGUSR1);
    auto& second = Registered("second", SIGUSR1);
    std::raise(SIGUSR1);
    Passes(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:signal", "second:signal"}));

    ASSERT_EQ(reactor.RemoveHandler(&first, false), 0);
    EXPECT_EQ(CurrentHandler(SIGUSR1), &SignalEventManager::sig_handler);
    ASSERT_EQ(reactor.RemoveHandler(&second, false), 0);
    EXPECT_EQ(CurrentHandler(SIGUSR1), &PreviousHandler);
    std::raise(SIGUSR1);
    EXPECT_EQ(g_previousHandlerCalls.load(), 1);
}

TEST_F(SignalFixture, FinalizeRestoresThePreviousHandler)
{
    Registered("s", SIGUSR1);
    reactor.Finalize();
    EXPECT_EQ(CurrentHandler(SIGUSR1), &PreviousHandler);
}

TEST_F(SignalFixture, NothingIsLoggedInSignalContext)
{
    SignalContextListener listener;
    auto& manager = Tamsel::LogManager::getSingleton();
    Tamsel::ILogListener* previous = manager.GetLogListener();
    manager.SetLogListener(&listener);

    Registered("s", SIGUSR1);
    // Catches that no reactor can take are only counted in the handler...
    Reactor::SetSignalReactor(nullptr);
    listener.raising = true;
    std::raise(SIGUSR1);
    listener.raising = false;
    Reactor::SetSignalReactor(&reactor);
    listener.raising = true;
    std::raise(SIGUSR1);
    listener.raising = false;
    EXPECT_EQ(listener.linesInSignalContext.load(), 0);

    // ...and reported from the reactor's thread on its next pass.
    Passes(1);
    EXPECT_TRUE(listener.Contains("signal caught, global signal reactor is NULL.", "Network"));
    EXPECT_EQ(CountOf("s:signal"), 1u);
    manager.SetLogListener(previous);
}

TEST_F(SignalFixture, RegistrationRefusesSocketInterestAndBadNumbers)
{
    SignalEventManager* manager = reactor.GetSignalManager();
    ASSERT_NE(manager, nullptr);
    auto& handler = Make(eSignalHandler, "s", SIGUSR1);
    SEventItem item(&handler, 0);
    item.events = EV_READ;
    EXPECT_EQ(manager->RegisterSignalEvent(&item), -1);
    EXPECT_TRUE(logs.Contains("Can not register EV_READ|EV_WRITE event."));
    auto& zero = Make(eSignalHandler, "zero", 0);
    SEventItem zeroItem(&zero, 0);
    EXPECT_EQ(manager->RegisterSignalEvent(&zeroItem), -1); // 0 is not a deliverable signal
}
