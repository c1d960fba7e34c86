#include "protocol/IAIPresent.h"
#include "protocol/ProtocolUILogic_Client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Window : IAIPresent {
    std::atomic<int> packets{0};
    std::atomic<int> frames{0};
    // Set by the destructor: a call that lands afterwards is a call on a destroyed window.
    std::atomic<bool>* destroyed = nullptr;

    ~Window() override
    {
        if (destroyed)
            destroyed->store(true);
    }
    void OnScreenshot(std::int32_t, std::int32_t, std::int32_t, const void*, std::uint32_t) override { Check(); ++frames; }
    void OnScreenshot(HBITMAP) override { Check(); ++frames; }
    void PostPacket(const Tamsel::PacketPtr&) override { Check(); ++packets; }
    void Check() { EXPECT_FALSE(destroyed && destroyed->load()); }
};

TEST(PresentOutletTest, NothingIsBuiltOrSentWithoutAWindow)
{
    PresentOutlet outlet;
    int built = 0;
    auto build = [&] {
        ++built;
        return ProtocolUILogic_Client::MakePacket_RobotRunningChanged(true);
    };
    EXPECT_FALSE(outlet.Post(build));
    EXPECT_FALSE(outlet.OnScreenshot(nullptr));
    EXPECT_EQ(built, 0);

    Window window;
    outlet.Set(&window);
    EXPECT_TRUE(outlet.IsSet());
    EXPECT_TRUE(outlet.Post(build));
    EXPECT_TRUE(outlet.OnScreenshot(800, 666, 32, nullptr, 0));
    EXPECT_EQ(built, 1);
    EXPECT_EQ(window.packets, 1);
    EXPECT_EQ(window.frames, 1);

    outlet.Set(nullptr);
    EXPECT_FALSE(outlet.PostPacket(build()));
    EXPECT_EQ(window.packets, 1);
}

// Windows come and go on one thread while others post: once Set(nullptr) has returned, the window
// may be destroyed and no call reaches it (ASan and TSan see a call that lands too late).
TEST(PresentOutletTest, AWindowClearedWhileOthersPostIsNeverCalledAfterwards)
{
    PresentOutlet outlet;
    std::atomic<bool> stop{false};
    std::vector<std::thread> posters;
    for (int i = 0; i < 3; ++i)
        posters.emplace_back([&] {
            while (!stop.load()) {
                outlet.Post([] { return ProtocolUILogic_Client::MakePacket_RobotPausedChanged(false); });
                outlet.OnScreenshot(nullptr);
            }
        });
    for (int round = 0; round < 200; ++round) {
        std::atomic<bool> destroyed{false};
        auto window = std::make_unique<Window>();
        window->destroyed = &destroyed;
        outlet.Set(window.get());
        std::this_thread::yield();
        outlet.Set(nullptr);
        window.reset();
    }
    stop = true;
    for (std::thread& poster : posters)
        poster.join();
}

} // namespace
