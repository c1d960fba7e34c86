#include "SessionSupport.h"

#include "engine/log/MemoryLogListener.h"
#include "engine/session/SessionPlayerGroup.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

namespace Tamsel::Testing {
namespace {

// Writes every hook call as "<hook> <player id>".
template <class Group>
class HookedGroup : public Group {
public:
    std::vector<std::string> hooks;

    void OnSessionPlayerShutdown(SessionPlayerPtr& player) override { _Note("shutdown", player); }
    void OnSessionPlayerAdded(const String& name, SessionPlayerPtr& player) override
    {
        _Note(std::string("added ") + name.c_str(), player);
    }
    void OnSessionPlayerRemoved(SessionPlayerPtr& player) override { _Note("removed", player); }

    bool Contains(const SessionPlayerPtr& player) { return this->GetSessionPlayer(player->GetID()).get() == player.get(); }

private:
    void _Note(const std::string& hook, const SessionPlayerPtr& player)
    {
        hooks.push_back(hook + " " + std::to_string(player->GetID()));
    }
};

SharedPtr<RecordingPlayer> NewPlayer(std::int32_t num = 0, std::int32_t groupType = 0)
{
    SharedPtr<RecordingPlayer> player(new RecordingPlayer);
    player->m_num = num;
    player->m_groupType = groupType;
    return player;
}

std::string Hook(const char* hook, const SessionPlayerPtr& player)
{
    return std::string(hook) + " " + std::to_string(player->GetID());
}

// Holds a group's mutex on another thread until released.
class MutexHolder {
public:
    explicit MutexHolder(ThreadMutex& mutex)
        : m_thread([this, &mutex] {
              mutex.Lock();
              m_held.set_value();
              m_release.get_future().wait();
              mutex.Unlock();
          })
    {
        m_held.get_future().wait();
    }
    ~MutexHolder() { Release(); }
    void Release()
    {
        if (!m_thread.joinable())
            return;
        m_release.set_value();
        m_thread.join();
    }

private:
    std::promise<void> m_held;
    std::promise<void> m_release;
    std::thread m_thread;
};

TEST(SessionPlayerGroupSimpleTest, PlayersAreFoundByIdKeyAndNum)
{
    HookedGroup<SessionPlayerGroupSimple> group;
    SessionPlayerPtr empty;
    EXPECT_FALSE(group.AddSessionPlayer("x", empty));
    EXPECT_FALSE(group.GetAnySessionPlayer());
    EXPECT_FALSE(group.GetMinNumSessionPlayer());
    EXPECT_FALSE(group.GetMaxNumSessionPlayer());

    SessionPlayerPtr a = NewPlayer(3), b = NewPlayer(1), c = NewPlayer(1);
    EXPECT_TRUE(group.AddSessionPlayer("game", a));
    EXPECT_TRUE(group.AddSessionPlayer("", b));
    EXPECT_TRUE(group.AddSessionPlayer("", c));
    EXPECT_FALSE(group.AddSessionPlayer("again", a));
    EXPECT_EQ(group.hooks, std::vector<std::string>{Hook("added game", a)});
    EXPECT_EQ(group.GetSessionPlayerCount(), 3);

    EXPECT_EQ(group.GetSessionPlayer(b->GetID()), b);
    EXPECT_EQ(group.GetSessionPlayer(c->GetKey()), c);
    EXPECT_FALSE(group.GetSessionPlayer(String("no such key")));
    EXPECT_EQ(group.GetMinNumSessionPlayer(), b) << "the lowest id among equal numbers";
    EXPECT_EQ(group.GetMaxNumSessionPlayer(), a);
    const SessionPlayerPtr any = group.GetAnySessionPlayer();
    EXPECT_TRUE(any == a || any == b || any == c);

    EXPECT_TRUE(group.RemoveSessionPlayer(a));
    EXPECT_FALSE(group.RemoveSessionPlayer(a));
    EXPECT_EQ(group.GetMaxNumSessionPlayer(), b);
}

TEST(SessionPlayerGroupSimpleTest, NoMaximumWhileEveryNumIsZero)
{
    SessionPlayerGroupSimple group;
    SessionPlayerPtr a = NewPlayer(0), b = NewPlayer(0);
    group.AddSessionPlayer("", a);
    group.AddSessionPlayer("", b);
    EXPECT_FALSE(group.GetMaxNumSessionPlayer());
    EXPECT_EQ(group.GetMinNumSessionPlayer(), a);
}

TEST(SessionPlayerGroupSimpleTest, ABroadcastReachesTheGroupTypeButTheOneLeftOut)
{
    SessionPlayerGroupSimple group;
    LinkedPlayer first, second, third, other;
    first.player->m_groupType = second.player->m_groupType = third.player->m_groupType = 4;
    other.player->m_groupType = 5;
    for (LinkedPlayer* link : {&first, &second, &third, &other}) {
        SessionPlayerPtr player = link->Shared();
        group.AddSessionPlayer("", player);
    }

    PacketPtr packet = FrameOf(3, 'z');
    EXPECT_EQ(group.GroupBroadcastPacket(4, packet, second.player->GetID()), 2);
    EXPECT_EQ(first.session.sent.size(), 1u);
    EXPECT_TRUE(second.session.sent.empty());
    EXPECT_EQ(third.session.sent.size(), 1u);
    EXPECT_TRUE(other.session.sent.empty());
    // Each session got a view of its own over the one set of bytes.
    EXPECT_NE(first.session.sent[0].get(), third.session.sent[0].get());
    EXPECT_EQ(first.session.sent[0]->GetReadPtr(), packet->GetReadPtr());
    EXPECT_EQ(first.session.sent[0]->GetUnreadSize(), packet->GetUnreadSize());
}

TEST(SessionPlayerGroupSimpleTest, StatisticsAddTheServiceOfEveryLivePlayer)
{
    SessionPlayerGroupSimple group;
    LinkedPlayer first, second, closed;
    first.service->SentMsgCount.Add(2);
    first.service->SentBytes.Add(100);
    second.service->RecvMsgCount.Add(3);
    second.service->RecvBytes.Add(50);
    second.service->ConnectTimes.Add(1);
    closed.service->SentBytes.Add(1000);
    closed.player->ShutDown(0, false);
    for (LinkedPlayer* link : {&first, &second, &closed}) {
        SessionPlayerPtr player = link->Shared();
        group.AddSessionPlayer("", player);
    }
    EXPECT_EQ(group.GetServiceStatistics(), (SServiceStatistics{3, 2, 100, 50, 1}));
}

TEST(SessionPlayerGroupTest, AddAndRemoveWaitForNothingWhileTheGroupIsBusy)
{
    ScopedLogCapture logs;
    HookedGroup<SessionPlayerGroup> group;
    SessionPlayerPtr present = NewPlayer(), added = NewPlayer(), addedAndRemoved = NewPlayer();
    ASSERT_TRUE(group.AddSessionPlayer("", present));
    {
        MutexHolder busy(group.GetMutex());
        EXPECT_TRUE(group.AddSessionPlayer("late", added));
        EXPECT_TRUE(group.AddSessionPlayer("", present)) << "a deferred add cannot know yet";
        EXPECT_TRUE(group.AddSessionPlayer("", addedAndRemoved));
        EXPECT_FALSE(group.RemoveSessionPlayer(addedAndRemoved)) << "a deferred remove answers false";
        EXPECT_FALSE(group.RemoveSessionPlayer(present));
    }
    EXPECT_EQ(group.hooks, std::vector<std::string>{Hook("added late", added)});
    EXPECT_EQ(group.GetSessionPlayerCount(), 1);

    group.OnUpdate(0);
    EXPECT_TRUE(logs.Contains("SessionPlayer already exist! " + std::string(present->GetKey().c_str())));
    EXPECT_TRUE(group.Contains(added));
    EXPECT_FALSE(group.GetSessionPlayer(addedAndRemoved->GetID()));
    EXPECT_FALSE(group.GetSessionPlayer(present->GetID()));
    EXPECT_EQ(group.GetSessionPlayerCount(), 1);
}

TEST(SessionPlayerGroupTest, ChangesFromInsideTheUpdateWaitForItsEnd)
{
    HookedGroup<SessionPlayerGroup> group;
    SharedPtr<RecordingPlayer> host = NewPlayer();
    SharedPtr<RecordingPlayer> guest = NewPlayer();
    SessionPlayerPtr leaving = NewPlayer();
    SessionPlayerPtr hostShared(host), guestShared(guest);
    group.AddSessionPlayer("", hostShared);
    group.AddSessionPlayer("", leaving);

    std::vector<bool> answers;
    int countDuringUpdate = -1;
    host->onHandle = [&] {
        answers.push_back(group.AddSessionPlayer("", guestShared));
        answers.push_back(group.RemoveSessionPlayer(leaving));
        countDuringUpdate = group.GetSessionPlayerCount();
    };
    host->OnRecvMsgPacketNoHeader(FrameOf(0));
    guest->OnRecvMsgPacketNoHeader(FrameOf(0));

    group.OnUpdate(0);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(countDuringUpdate, 2);
    EXPECT_TRUE(group.Contains(guestShared));
    EXPECT_FALSE(group.GetSessionPlayer(leaving->GetID()));
    EXPECT_TRUE(guest->handled.empty()) << "added after the walk: updated from the next update on";

    group.OnUpdate(0);
    EXPECT_EQ(guest->handled.size(), 1u);
}

TEST(SessionPlayerGroupTest, APlayerThatHasShutDownLeavesInTheUpdate)
{
    HookedGroup<SessionPlayerGroup> group;
    LinkedPlayer live, closing;
    SessionPlayerPtr liveShared = live.Shared(), closingShared = closing.Shared();
    group.AddSessionPlayer("", liveShared);
    group.AddSessionPlayer("", closingShared);
    closing.player->OnClose(1);
    EXPECT_TRUE(group.Contains(closingShared)) << "until the next update";

    group.OnUpdate(0);
    EXPECT_EQ(group.hooks, (std::vector<std::string>{Hook("removed", closingShared), Hook("shutdown", closingShared)}));
    EXPECT_FALSE(group.GetSessionPlayer(closingShared->GetID()));
    EXPECT_TRUE(group.Contains(liveShared));
    group.OnUpdate(0);
    EXPECT_EQ(group.hooks.size(), 2u);
}

TEST(SessionPlayerGroupTest, TheUpdateRunsTheGroupsOwnTasks)
{
    class Task : public DelayedTask {
    public:
        explicit Task(int& runs) : DelayedTask(0, "task"), m_runs(runs) {}
        bool Execute() override { return ++m_runs < 2; }

    private:
        int& m_runs;
    };
    SessionPlayerGroup group;
    int runs = 0;
    ASSERT_TRUE(group.AddDelayTask(new Task(runs)));
    EXPECT_TRUE(group.OnUpdate(0));
    EXPECT_TRUE(group.OnUpdate(0));
    EXPECT_TRUE(group.OnUpdate(0));
    EXPECT_EQ(runs, 2);
}

} // namespace
} // namespace Tamsel::Testing
