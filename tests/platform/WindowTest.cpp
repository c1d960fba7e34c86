#include "platform/UnixSocketAddress.h"
#include "platform/window/HostedWindow.h"
#include "platform/window/RecordingWindowSystem.h"
#include "platform/window/SocketWindowSystem.h"
#include "platform/window/WindowApi.h"
#include "platform/window/WindowCallLimit.h"
#include "platform/window/WindowSystem.h"
#include "platform/window/WindowWire.h"
#include "tests/platform/HungWindowOwner.h"
#include "tests/platform/SilentConnections.h"
#include "tests/platform/TempFolder.h"

#include "engine/core/Clock.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

using namespace Platform;

namespace {

constexpr std::chrono::milliseconds kWaitBound{10000};

WindowInfo EmulatorWindow(const std::u16string& title)
{
    WindowInfo info;
    info.title = title;
    info.className = u"BlueStacksApp";
    info.rect = {100, 50, 908, 750};
    info.clientOffset = {4, 30};
    info.clientWidth = 800;
    info.clientHeight = 666;
    info.threadId = 4242;
    return info;
}

// A window of another "process", served over its socket in a private folder.
class SocketWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        window = HostedWindow::Open(EmulatorWindow(u"BlueStacks App Player"), &error, folder.Path().string());
        ASSERT_TRUE(window) << error;
    }

    std::vector<WindowMessage> Received(std::size_t count)
    {
        std::vector<WindowMessage> messages;
        WindowMessage message;
        while (messages.size() < count && window->GetMessage(message, kWaitBound))
            messages.push_back(message);
        return messages;
    }

    TempFolder folder;
    SocketWindowSystem system{folder.Path().string()};
    ScopedWindowSystem installed{system};
    std::unique_ptr<HostedWindow> window;
};

TEST_F(SocketWindowTest, AWindowIsFoundByItsTitleAndDescribesItself)
{
    const auto other = HostedWindow::Open(EmulatorWindow(u"Another window"), nullptr, folder.Path().string());
    ASSERT_TRUE(other);

    const HWND found = FindWindowW(nullptr, u"BlueStacks App Player");
    EXPECT_EQ(found, window->GetHandle());
    EXPECT_EQ(FindWindowW(u"BlueStacksApp", u"Another window"), other->GetHandle());
    EXPECT_EQ(FindWindowW(u"OtherClass", u"Another window"), nullptr);
    EXPECT_EQ(FindWindowW(nullptr, u"BlueStacks App Player for Windows (beta-1)"), nullptr);

    RECT client;
    ASSERT_TRUE(GetClientRect(found, &client));
    EXPECT_EQ(client, (RECT{0, 0, 800, 666}));
    RECT frame;
    ASSERT_TRUE(GetWindowRect(found, &frame));
    EXPECT_EQ(frame, (RECT{100, 50, 908, 750}));
    POINT point{500, 300};
    ASSERT_TRUE(ScreenToClient(found, &point));
    EXPECT_EQ(point, (POINT{396, 220}));
    std::uint32_t processId = 0;
    EXPECT_EQ(GetWindowThreadProcessId(found, &processId), 4242u);
    EXPECT_EQ(processId, static_cast<std::uint32_t>(::getpid()));
    EXPECT_TRUE(IsWindowVisible(found));
}

TEST_F(SocketWindowTest, PostedMessagesReachTheOwnerInOrderWithTheirParameters)
{
    const HWND handle = window->GetHandle();
    ASSERT_TRUE(PostMessageW(handle, WM_LBUTTONDOWN, MK_LBUTTON, MakePointLParam(700, 470)));
    ASSERT_TRUE(PostMessageW(handle, WM_LBUTTONUP, 0, MakePointLParam(700, 470)));
    ASSERT_TRUE(PostMessageW(handle, WM_KEYDOWN, VK_DOWN, 0));
    ASSERT_TRUE(PostMessageW(handle, WM_MOUSEWHEEL, MakeWheelWParam(-WHEEL_DELTA, MK_CONTROL), 0));

    const std::vector<WindowMessage> expected = {
        {WM_LBUTTONDOWN, 1, (470 << 16) | 700},
        {WM_LBUTTONUP, 0, (470 << 16) | 700},
        {WM_KEYDOWN, 0x28, 0},
        {WM_MOUSEWHEEL, 0xFF880008, 0},
    };
    EXPECT_EQ(Received(expected.size()), expected);
}

TEST_F(SocketWindowTest, ChangesAskedForAreAppliedAndTheOwnerIsTold)
{
    const HWND handle = window->GetHandle();
    EXPECT_TRUE(ShowWindow(handle, SW_HIDE)) << "was visible";
    EXPECT_FALSE(IsWindowVisible(handle));
    EXPECT_FALSE(ShowWindow(handle, SW_SHOWNORMAL)) << "was hidden";

    const std::int32_t style = GetWindowLongW(handle, GWL_STYLE);
    const std::int32_t reduced = style & ~static_cast<std::int32_t>(WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    EXPECT_EQ(SetWindowLongW(handle, GWL_STYLE, reduced), style);
    EXPECT_EQ(GetWindowLongW(handle, GWL_STYLE), reduced);

    ASSERT_TRUE(MoveWindow(handle, -795, -670, 808, 700, false));
    RECT frame;
    ASSERT_TRUE(GetWindowRect(handle, &frame));
    EXPECT_EQ(frame, (RECT{-795, -670, 13, 30}));
    EXPECT_EQ(window->GetInfo().clientWidth, 800) << "the size did not change";

    ASSERT_TRUE(SetForegroundWindow(handle));
    EXPECT_EQ(GetForegroundWindow(), handle);

    const std::vector<std::uint32_t> notices = {WM_SHOWWINDOW, WM_SHOWWINDOW, WM_STYLECHANGED,
                                                WM_WINDOWPOSCHANGED, WM_ACTIVATE};
    std::vector<std::uint32_t> received;
    for (const WindowMessage& message : Received(notices.size()))
        received.push_back(message.message);
    EXPECT_EQ(received, notices);
}

TEST_F(SocketWindowTest, AClosedWindowIsGoneAndItsLeftoverSocketIsCleared)
{
    const HWND handle = window->GetHandle();
    window.reset();
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(PostMessageW(handle, WM_LBUTTONDOWN, MK_LBUTTON, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(FindWindowW(nullptr, u"BlueStacks App Player"), nullptr);

    // A socket file that nobody listens on any more, as a crashed owner leaves it.
    const std::string stale = WindowWire::SocketPath(folder.Path().string(), 0x123456);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, stale.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    EXPECT_TRUE(system.ListWindows().empty());
    EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST_F(SocketWindowTest, GarbageFromAPeerIsDroppedAndTheWindowKeepsServing)
{
    const std::string path = WindowWire::SocketPath(folder.Path().string(), WindowNumber(window->GetHandle()));
    for (const std::string& bytes : {std::string(56, '\xff'), std::string("QFWN"), std::string(3000, 'x')}) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }
    EXPECT_TRUE(IsWindow(window->GetHandle()));
    WindowMessage message;
    EXPECT_FALSE(window->PeekMessage(message));
}

// Peers that connect and send nothing (a listing's probes on a busy machine) hold up no other call:
// more of them than a client waits for an answer, were each to hold the window for the time a
// silent peer is given.
TEST_F(SocketWindowTest, ConnectionsThatSendNothingHoldUpNoOtherCall)
{
    const HWND handle = window->GetHandle();
    const int silentCount = static_cast<int>(WindowWire::kOwnerAnswerLimit / WindowWire::kPeerTimeout) + 2;
    const SilentConnections silent(folder.Path().string(), handle, silentCount);
    ASSERT_EQ(silent.Connected(), static_cast<std::size_t>(silentCount));

    RECT frame;
    ASSERT_TRUE(GetWindowRect(handle, &frame));
    EXPECT_EQ(frame, (RECT{100, 50, 908, 750}));
    EXPECT_TRUE(IsWindow(handle));
    ASSERT_TRUE(PostMessageW(handle, WM_LBUTTONDOWN, MK_LBUTTON, MakePointLParam(700, 470)));
    ASSERT_TRUE(PostMessageW(handle, WM_LBUTTONUP, 0, MakePointLParam(700, 470)));
    EXPECT_EQ(Received(2), (std::vector<WindowMessage>{{WM_LBUTTONDOWN, MK_LBUTTON, MakePointLParam(700, 470)},
                                                       {WM_LBUTTONUP, 0, MakePointLParam(700, 470)}}));
}

// An owner kept from answering for longer than a silent peer is given (as a busy machine keeps it
// from a processor; here its window's lock is held) has a busy window, not a missing one.
TEST_F(SocketWindowTest, AWindowWhoseOwnerAnswersLateIsWaitedFor)
{
    const HWND handle = window->GetHandle();
    std::promise<void> holding;
    std::thread owner([&] {
        window->Update([&](WindowInfo&) {
            holding.set_value();
            std::this_thread::sleep_for(WindowWire::kPeerTimeout + std::chrono::seconds(1));
        });
    });
    holding.get_future().wait();
    std::future<bool> exists = std::async(std::launch::async, [handle] { return IsWindow(handle); });
    RECT frame;
    const bool framed = GetWindowRect(handle, &frame);
    owner.join();
    EXPECT_TRUE(exists.get());
    ASSERT_TRUE(framed);
    EXPECT_EQ(frame, (RECT{100, 50, 908, 750}));
}

// A thread that must stay responsive gives its calls a limit: on an owner that hangs, the first
// call gets no answer within it and the calls after it are not made, so the owner, once it runs
// again, is asked nothing more than that first call.
TEST_F(SocketWindowTest, CallsUnderALimitEndAtTheFirstThatAHungOwnerDidNotAnswer)
{
    const HWND handle = window->GetHandle();
    const auto started = std::chrono::steady_clock::now();
    {
        const HungWindowOwner hung(*window);
        const ScopedWindowCallLimit limit(std::chrono::milliseconds(300));
        EXPECT_TRUE(IsWindow(handle)) << "a window that does not answer is busy, not gone";
        EXPECT_TRUE(limit.Unanswered());
        EXPECT_FALSE(ShowWindow(handle, SW_HIDE));
        EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
        EXPECT_FALSE(MoveWindow(handle, -795, -670, 808, 700, false));
        EXPECT_FALSE(PostMessageW(handle, WM_LBUTTONDOWN, MK_LBUTTON, MakePointLParam(700, 470)));
        EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, kWaitBound) << "the limit was not kept";
    // The owner runs again: nothing but the first call's question reached it.
    RECT frame;
    ASSERT_TRUE(GetWindowRect(handle, &frame));
    EXPECT_EQ(frame, (RECT{100, 50, 908, 750}));
    EXPECT_TRUE(window->GetInfo().IsVisible());
    WindowMessage message;
    EXPECT_FALSE(window->PeekMessage(message)) << message.message;
}

// The program's end releases a thread that waits for a hung owner without a limit of its own (the
// robot's, which is patient with a busy window): abandoning the thread's limit ends its wait, and
// its later calls fail at once.
TEST_F(SocketWindowTest, AbandoningALimitReleasesTheThreadWaitingUnderIt)
{
    const HWND handle = window->GetHandle();
    const HungWindowOwner hung(*window);
    WindowCallLimit patient;
    std::promise<void> calling;
    std::future<std::uint32_t> outcome = std::async(std::launch::async, [&] {
        const ScopedWindowCallLimit scope(patient);
        calling.set_value();
        RECT frame;
        const bool framed = GetWindowRect(handle, &frame);
        const std::uint32_t error = GetLastError();
        return framed || UpdateWindow(handle) || GetLastError() != ERROR_TIMEOUT ? 0u : error;
    });
    calling.get_future().wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(outcome.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout)
        << "the call did not wait for the owner";
    patient.Abandon();
    ASSERT_EQ(outcome.wait_for(kWaitBound), std::future_status::ready) << "the wait went on after the abandonment";
    EXPECT_EQ(outcome.get(), ERROR_TIMEOUT);
}

// The owner closes a connection whose request did not come in time, as this side's does not when
// the machine keeps it from a processor between its connect and its request: the window is still
// there and the call is made again.
TEST_F(SocketWindowTest, ACallWhoseConnectionTheOwnerDroppedIsMadeAgain)
{
    constexpr std::uint64_t kNumber = 0x4242;
    const UnixSocketAddress address(WindowWire::SocketPath(folder.Path().string(), kNumber));
    const int listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::bind(listenFd, address.Get(), address.Size()), 0);
    ASSERT_EQ(::listen(listenFd, 4), 0);
    std::thread owner([listenFd] {
        const auto take = [listenFd] {
            pollfd waiting{listenFd, POLLIN, 0};
            return ::poll(&waiting, 1, static_cast<int>(kWaitBound.count())) == 1 ? ::accept(listenFd, nullptr, nullptr)
                                                                                  : -1;
        };
        ::close(take());
        const int fd = take();
        unsigned char request[WindowWire::kRequestSize];
        if (WindowWire::ReadAll(fd, request, sizeof request) == WindowWire::Transfer::eDone) {
            const std::string reply = WindowWire::EncodeReply(true, EmulatorWindow(u"Dropping"));
            WindowWire::WriteAll(fd, reply.data(), reply.size());
        }
        ::close(fd);
    });
    RECT frame;
    const bool framed = GetWindowRect(WindowHandle(kNumber), &frame);
    owner.join();
    ::close(listenFd);
    ASSERT_TRUE(framed);
    EXPECT_EQ(frame, (RECT{100, 50, 908, 750}));
}

// Another process lists the windows while one opens (the program looks for the emulator's window
// while the emulator starts): a listing clears names that refuse connections, so a window's name
// must not exist before the window takes connections, or the window is lost for good.
TEST_F(SocketWindowTest, AWindowOpenedWhileOthersListTheWindowsStaysFound)
{
    std::atomic<bool> opening{true};
    std::vector<std::thread> listers;
    for (int i = 0; i < 2; ++i)
        listers.emplace_back([&] {
            SocketWindowSystem lister{folder.Path().string()};
            while (opening)
                lister.ListWindows();
        });
    int lost = 0;
    for (int round = 0; round < 300; ++round) {
        const auto opened = HostedWindow::Open(EmulatorWindow(u"Starting"), nullptr, folder.Path().string());
        ASSERT_TRUE(opened);
        lost += IsWindow(opened->GetHandle()) ? 0 : 1;
    }
    opening = false;
    for (std::thread& lister : listers)
        lister.join();
    EXPECT_EQ(lost, 0) << "of 300 windows opened";
}

// A socket's address holds 107 bytes; a home deep in a user's tree puts the window folder past that.
TEST(SocketWindowPathTest, AWindowInAFolderDeeperThanASocketAddressHoldsIsFoundAndServed)
{
    TempFolder base;
    const std::filesystem::path deep = base.Path() / std::string(60, 'd') / std::string(60, 'e');
    std::filesystem::create_directories(deep);
    ASSERT_GE(WindowWire::SocketPath(deep.string(), 1).size(), sizeof(sockaddr_un::sun_path));

    std::string error;
    const auto window = HostedWindow::Open(EmulatorWindow(u"Deep window"), &error, deep.string());
    ASSERT_TRUE(window) << error;
    SocketWindowSystem system{deep.string()};
    ScopedWindowSystem installed{system};
    const HWND found = FindWindowW(nullptr, u"Deep window");
    ASSERT_EQ(found, window->GetHandle());
    ASSERT_TRUE(PostMessageW(found, WM_KEYDOWN, 0x41, 0));
    WindowMessage message;
    ASSERT_TRUE(window->GetMessage(message, kWaitBound));
    EXPECT_EQ(message.message, static_cast<std::uint32_t>(WM_KEYDOWN));
}

TEST(WindowWireTest, AReplyWithTextsBeyondTheLimitIsRefused)
{
    WindowInfo info = EmulatorWindow(u"title");
    std::string reply = WindowWire::EncodeReply(true, info);
    const std::uint32_t tooLong = WindowWire::kMaxTextUnits + 1;
    std::memcpy(reply.data() + WindowWire::kReplyFixedSize - 8, &tooLong, sizeof tooLong);
    bool done = false;
    std::uint32_t titleUnits = 0;
    std::uint32_t classUnits = 0;
    EXPECT_FALSE(WindowWire::DecodeReplyFixed(reinterpret_cast<const unsigned char*>(reply.data()), done, info,
                                              titleUnits, classUnits));
}

TEST(WindowEncodingTest, PointsAndWheelTurnsUseTheWindowsLayouts)
{
    struct Case {
        std::int32_t x, y;
        LPARAM lParam;
    };
    for (const Case& c : {Case{700, 470, 0x01D602BC}, Case{0, 0, 0}, Case{-1, 2, 0x0002FFFF},
                          Case{0x12345, 0x10001, 0x00012345}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(MakePointLParam(c.x, c.y), c.lParam);
    }
    EXPECT_EQ(PointXOfLParam(MakePointLParam(-5, 7)), -5);
    EXPECT_EQ(PointYOfLParam(MakePointLParam(-5, 7)), 7);
    EXPECT_EQ(MakeWheelWParam(-WHEEL_DELTA, MK_CONTROL), 0xFF880008u);
    EXPECT_EQ(WheelDeltaOfWParam(MakeWheelWParam(-WHEEL_DELTA, MK_CONTROL)), -120);
}

TEST(WindowApiTest, AScreenPointFarFromAWindowAnywhereStaysFarFromItsClient)
{
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t windowLeft;
        std::int32_t clientOffset;
        std::int32_t screenX;
        std::int32_t clientX;
    };
    const Case cases[] = {
        {100, 4, 500, 396},
        {kMax - 10, 30, kMin, kMin},
        {kMax, kMax, 0, kMin},
        {kMin, -5, kMax, kMax},
        {-100, 0, kMax - 50, kMax},
    };
    RecordingWindowSystem system;
    ScopedWindowSystem installed(system);
    for (const Case& c : cases) {
        WindowInfo info = EmulatorWindow(u"BlueStacks App Player");
        info.rect.left = c.windowLeft;
        info.clientOffset.x = c.clientOffset;
        const HWND window = system.AddWindow(info);
        POINT point{c.screenX, 0};
        ASSERT_TRUE(ScreenToClient(window, &point));
        EXPECT_EQ(point.x, c.clientX) << c.windowLeft << " + " << c.clientOffset << " from " << c.screenX;
        system.RemoveWindow(window);
    }
}

TEST(WindowServeTest, AMoveIsAppliedOnlyWhenItsSizeIsNotNegativeAndItsFarEdgesAreCoordinates)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t args[4];
        bool applied;
    };
    const Case cases[] = {
        {{-795, -670, 808, 700}, true},
        {{kMax - 808, 0, 808, 700}, true},
        {{0, 0, -1, 700}, false},
        {{0, 0, 808, -1}, false},
        {{kMax - 807, 0, 808, 700}, false},
        {{0, 1627419648, 808, 1090548480}, false},
    };
    for (const Case& c : cases) {
        const WindowInfo original = EmulatorWindow(u"BlueStacks App Player");
        WindowInfo info = original;
        WindowRequest request;
        request.op = WindowOp::eMove;
        std::copy(std::begin(c.args), std::end(c.args), request.args);
        WindowInfo before;
        std::optional<WindowMessage> notice;
        EXPECT_EQ(ServeWindowRequest(info, request, before, notice), c.applied) << c.args[0] << "," << c.args[1];
        if (c.applied) {
            EXPECT_EQ(info.rect, (RECT{c.args[0], c.args[1], c.args[0] + c.args[2], c.args[1] + c.args[3]}));
        } else {
            EXPECT_EQ(info.rect, original.rect);
            EXPECT_FALSE(notice);
        }
    }
}

TEST(RecordingWindowSystemTest, RecordsEveryCallWithTheClockAndAnswersLikeAHostedWindow)
{
    Tamsel::ManualClock clock;
    Tamsel::ScopedClock useClock(clock);
    RecordingWindowSystem system;
    ScopedWindowSystem installed(system);
    const HWND window = system.AddWindow(EmulatorWindow(u"BlueStacks App Player"));

    ASSERT_TRUE(PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MakePointLParam(1, 2)));
    clock.Advance(std::chrono::milliseconds(3));
    ASSERT_TRUE(PostMessageW(window, WM_LBUTTONUP, 0, MakePointLParam(1, 2)));
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    EXPECT_FALSE(ShowWindow(window, 77)) << "an unknown command is refused";

    const auto posts = system.Calls(WindowOp::ePost);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[1].atMilliseconds - posts[0].atMilliseconds, 3u);
    EXPECT_EQ(posts[0].request.wParam, MK_LBUTTON);
    EXPECT_FALSE(system.GetInfo(window)->IsVisible());
    EXPECT_EQ(system.Messages(window).size(), 3u) << "two posts and one show";

    system.RemoveWindow(window);
    EXPECT_FALSE(PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, 0));
    EXPECT_FALSE(system.Calls().back().answered);
}

} // namespace
