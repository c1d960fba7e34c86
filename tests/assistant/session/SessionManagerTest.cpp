// The session manager's own rules, without a network.

#include "assistant/robot/Robot.h"
#include "assistant/session/SessionGame_Client.h"
#include "assistant/session/SessionManager.h"
#include "engine/log/MemoryLogListener.h"
#include "network/ServiceInfo.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class SessionManagerTest : public ::testing::Test {
protected:
    Network::LinkEventHandlerPtr NewLink()
    {
        return manager.CreateLinkEventHandler(&service, nullptr);
    }

    Tamsel::ScopedLogCapture log;
    Robot robot;
    SessionManager manager;
    Network::ServiceInfo service{Network::ServiceInfoBase("GameServer_Shanghai", Network::SRawAddr("127.0.0.1", 8115),
                                                          false, Network::eProtocolTCP, 2, "", "", 0, -1)};
};

// An old link that closes late must not take the newer link's session away from the senders.
TEST_F(SessionManagerTest, AClosingSessionReleasesTheCurrentOneOnlyWhileItIsStillCurrent)
{
    const Network::LinkEventHandlerPtr first = NewLink();
    const Network::LinkEventHandlerPtr second = NewLink();
    ASSERT_EQ(manager.GetCurrentSession().get(), dynamic_cast<Tamsel::SessionPlayer*>(second.get()));

    first->OnClose(1);
    EXPECT_EQ(manager.GetCurrentSession().get(), dynamic_cast<Tamsel::SessionPlayer*>(second.get()));
    second->OnClose(1);
    EXPECT_FALSE(manager.GetCurrentSession());
}

// Senders on other threads take copies while network threads replace the session.
TEST_F(SessionManagerTest, SendersAlwaysGetAWholeSessionWhileLinksComeAndGo)
{
    std::atomic<bool> done{false};
    std::thread sender([&] {
        while (!done) {
            const Tamsel::SessionPlayerPtr current = manager.GetCurrentSession();
            if (current) {
                EXPECT_NE(dynamic_cast<SessionGame_Client*>(current.get()), nullptr);
            }
        }
    });
    for (int i = 0; i < 2000; ++i) {
        const Network::LinkEventHandlerPtr link = NewLink();
        link->OnClose(1);
    }
    done = true;
    sender.join();
}

TEST_F(SessionManagerTest, AReconnectRequestedFromAnotherThreadIsTakenByTheNextUpdate)
{
    std::thread([&] { manager.ReconnectGameServer(); }).join();
    EXPECT_TRUE(manager.IsReconnectPending());
    manager.OnUpdate(SessionManager::kReconnectDelayMs);
    EXPECT_FALSE(manager.IsReconnectPending());
}

} // namespace
