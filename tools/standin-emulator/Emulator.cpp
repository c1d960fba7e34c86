#include "tools/standin-emulator/Emulator.h"

#include "engine/core/Clock.h"
#include "engine/io/WholeWrite.h"
#include "engine/system/Process.h"
#include "platform/hook/HookChannel.h"
#include "platform/hook/HookClient.h"
#include "platform/registry/RegKey.h"
#include "platform/window/HostedWindow.h"

#include <atomic>
#include <chrono>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Standin {
namespace {

using Platform::WindowMessage;

constexpr const char16_t* kWindowTitle = u"BlueStacks App Player";
constexpr const char* kFrameBufferKey = "Software\\BlueStacks\\Guests\\Android\\FrameBuffer\\0";
constexpr std::int32_t kTitleBarHeight = 34;
constexpr auto kMessageWait = std::chrono::milliseconds(20);
constexpr int kCommandWaitMs = 2000;
constexpr std::size_t kLongestCommand = 4096;

std::int64_t NowMs()
{
    return static_cast<std::int64_t>(Tamsel::MonotonicMilliseconds());
}

std::string PointText(Platform::LPARAM lParam)
{
    return std::to_string(Platform::PointXOfLParam(lParam)) + "," + std::to_string(Platform::PointYOfLParam(lParam));
}

// One line of the input log for a message the window received.
std::string Describe(const WindowMessage& m)
{
    switch (m.message) {
    case Platform::WM_LBUTTONDOWN: return "button-down left " + PointText(m.lParam);
    case Platform::WM_LBUTTONUP: return "button-up left " + PointText(m.lParam);
    case Platform::WM_RBUTTONDOWN: return "button-down right " + PointText(m.lParam);
    case Platform::WM_RBUTTONUP: return "button-up right " + PointText(m.lParam);
    case Platform::WM_KEYDOWN: return "key-down " + std::to_string(m.wParam);
    case Platform::WM_KEYUP: return "key-up " + std::to_string(m.wParam);
    case Platform::WM_MOUSEWHEEL:
        return "wheel " + std::to_string(Platform::WheelDeltaOfWParam(m.wParam)) + " " + PointText(m.lParam);
    default:
        return "message " + std::to_string(m.message) + " " + std::to_string(m.wParam) + " " + std::to_string(m.lParam);
    }
}

// The client size the emulator was last given in the registry; 800 x 666 when it has none.
std::pair<std::int32_t, std::int32_t> ClientSize()
{
    const Platform::RegKey frameBuffer(Platform::HKEY_LOCAL_MACHINE, kFrameBufferKey);
    std::uint32_t width = 800;
    std::uint32_t height = 666;
    frameBuffer.QueryValue("WindowWidth", width);
    frameBuffer.QueryValue("WindowHeight", height);
    return {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

class Emulator {
public:
    Emulator(const Home& home, const Config& config, Scenario scenario)
        : m_home(home),
          m_config(config),
          m_player(std::move(scenario),
                   [this](const std::string& package) {
                       return std::filesystem::exists(m_home.InputMapperFolder() / (package + ".cfg"));
                   },
                   config.seed),
          m_faults(config.faults),
          m_hook(HookClient::SOptions{static_cast<std::uint32_t>(::getpid()), config.hookDelayMs})
    {
        m_player.Model().journal.SetSink([this](const std::string& line) { _Append(m_home.Journal(), line); });
    }

    int Run()
    {
        if (!m_control.Open(m_home.ControlSocket().string().c_str()))
            return _Fail("can not take commands on " + m_home.ControlSocket().string());
        const auto [width, height] = ClientSize();
        Platform::WindowInfo info;
        info.title = kWindowTitle;
        info.className = u"BlueStacksApp";
        info.rect = {100, 100, 100 + width, 100 + kTitleBarHeight + height};
        info.clientOffset = {0, kTitleBarHeight};
        info.clientWidth = width;
        info.clientHeight = height;
        info.style = Platform::WS_OVERLAPPEDWINDOW | Platform::WS_VISIBLE;
        // The hook can be installed as soon as the window can be found.
        m_hook.onScreenshotRequested = [this](std::int32_t, bool) { _OnScreenshotRequested(); };
        m_hook.onInstalled = [this](bool) { _Log("hook installed"); };
        m_hook.SetAnswerHeartBeats(!m_faults.contains(EFault::eNoHeartBeat));
        m_refuseHook = m_faults.contains(EFault::eRefuseHook);
        if (!m_refuseHook && !m_hook.Start())
            return _Fail("can not listen for the hook");
        m_hookListening = !m_refuseHook;
        std::string error;
        m_window = Platform::HostedWindow::Open(info, &error);
        if (!m_window)
            return _Fail("can not open the window: " + error);
        {
            std::lock_guard lock(m_mutex);
            m_player.Model().english = m_config.english;
            m_player.Model().christmas = m_config.christmas;
            _PlayGameFaults();
            m_player.ShowDesktop(NowMs());
        }
        // Whoever ends the emulator from outside knows it by its PID and start time: the PID alone
        // may name a later process once this one has ended.
        _Log("started " + std::to_string(::getpid()) + " " + std::to_string(width) + "x" + std::to_string(height) +
             " start-time " + std::to_string(Tamsel::Process::StartTimeOf(::getpid()).value_or(0)));
        m_controlThread = std::thread([this] { _ServeControl(); });
        _Loop();
        _Log("quit");
        m_stopping = true;
        m_wake.Signal();
        m_controlThread.join();
        m_control.Close();
        m_hook.Stop();
        m_window.reset();
        // The quit tools wait for these links to close: the emulator is gone.
        for (const int fd : m_quitters)
            ::close(fd);
        return 0;
    }

private:
    int _Fail(const std::string& reason)
    {
        std::cerr << "standin-emulator: " << reason << "\n";
        return 1;
    }

    void _Log(const std::string& line) { _Append(m_home.InputLog(), line); }

    // The faults that the game behind the screens plays. Under the lock.
    void _PlayGameFaults()
    {
        Game::GameModel& model = m_player.Model();
        model.whiteScreen = m_faults.contains(EFault::eWhiteScreen);
        model.slowSearch = m_faults.contains(EFault::eSlowSearch);
        model.buttonsOnClouds = m_faults.contains(EFault::eButtonsOnClouds);
        model.dialogOverBase = m_faults.contains(EFault::eDialogOverBase);
    }

    // Under the lock: the screen the game shows after a move, after the fault the move played. The
    // dialog over the base comes once: the game takes it back as it shows it.
    void _LogScreen()
    {
        if (m_faults.contains(EFault::eDialogOverBase) && !m_player.Model().dialogOverBase) {
            m_faults.erase(EFault::eDialogOverBase);
            _Log(std::string("fault ") + FaultName(EFault::eDialogOverBase));
        }
        _Log("screen " + m_player.CurrentScreen());
    }

    // Tests read these files while the emulator runs, and compare the journal with what the assistant
    // recorded: a line is there whole or not at all.
    void _Append(const std::filesystem::path& file, const std::string& line)
    {
        std::lock_guard lock(m_logMutex);
        std::string error;
        if (!Tamsel::AppendWholeRecord(file, {}, line + '\n', error))
            std::cerr << "standin-emulator: " << error << "\n";
    }

    void _Loop()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(m_config.lifetimeSeconds);
        while (!m_quit) {
            WindowMessage message;
            if (m_window->GetMessage(message, kMessageWait)) {
                _Log(Describe(message));
                std::lock_guard lock(m_mutex);
                if (m_player.OnMessage(message, NowMs()))
                    _LogScreen();
            }
            {
                std::lock_guard lock(m_mutex);
                if (m_player.OnTime(NowMs()))
                    _LogScreen();
            }
            _FollowHookRefusal();
            if (m_disconnect.exchange(false)) {
                _Log("fault disconnect");
                m_hook.Disconnect();
            }
            if (std::chrono::steady_clock::now() > end) {
                _Log("lifetime over");
                return;
            }
        }
    }

    // An emulator that refuses the hook has nobody listening for its installation.
    void _FollowHookRefusal()
    {
        const bool refuse = m_refuseHook;
        if (refuse == !m_hookListening)
            return;
        if (refuse) {
            // Logged once nobody listens any more: a watcher that reads the line may try at once.
            m_hook.Stop();
            m_hookListening = false;
            _Log("fault refuse-hook");
        } else {
            m_hookListening = m_hook.Start();
        }
    }

    // On the hook's thread: the current screen, or the fault being played. The frame's pixels are
    // handed over outside the lock: only this thread composes frames, so none is redrawn meanwhile.
    void _OnScreenshotRequested()
    {
        cv::Mat frame;
        std::set<EFault> faults;
        {
            std::lock_guard lock(m_mutex);
            frame = m_player.Frame();
            faults = m_faults;
            m_faults.erase(EFault::eDisconnect);
        }
        if (faults.contains(EFault::eCrash)) {
            _Log("fault crash");
            std::_Exit(134);
        }
        if (faults.contains(EFault::eDisconnect)) {
            m_disconnect = true;
            return;
        }
        if (faults.contains(EFault::eNoAnswer))
            return;
        SHookFrameHeader header{frame.cols, frame.rows, 32, static_cast<std::int32_t>(frame.total() * frame.elemSize())};
        std::size_t bytes = frame.total() * frame.elemSize();
        if (faults.contains(EFault::eWrongFrameSize)) {
            header = {640, 480, 32, 640 * 480 * 4};
            bytes = 640 * 480 * 4;
        }
        if (faults.contains(EFault::eBogusHeader))
            header = {frame.cols, frame.rows, 7, 0x7FFFFFFF};
        // The frame stays as it was asked for: nothing redraws it while this thread sleeps.
        if (faults.contains(EFault::eLaggingFrames))
            Tamsel::SleepMilliseconds(kLaggingFrameMs);
        m_hook.DeliverFrame(header, frame.data, bytes);
    }

    void _ServeControl()
    {
        while (!m_stopping) {
            pollfd entries[] = {{m_control.Fd(), POLLIN, 0}, {m_wake.Fd(), POLLIN, 0}};
            if (::poll(entries, 2, -1) < 0)
                continue;
            if (entries[1].revents)
                m_wake.Drain();
            const int fd = HookChannel::AcceptSameUser(m_control.Fd());
            if (fd < 0)
                continue;
            std::string command;
            if (!_ReadLine(fd, command)) {
                ::close(fd);
                continue;
            }
            bool keepOpen = false;
            const std::string answer = _Handle(command, fd, keepOpen) + "\n";
            ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
            if (!keepOpen)
                ::close(fd);
        }
    }

    static bool _ReadLine(int fd, std::string& line)
    {
        char c = 0;
        while (line.size() < kLongestCommand) {
            pollfd entry{fd, POLLIN, 0};
            if (::poll(&entry, 1, kCommandWaitMs) <= 0 || ::recv(fd, &c, 1, 0) != 1)
                return false;
            if (c == '\n')
                return true;
            line += c;
        }
        return false;
    }

    std::string _Handle(const std::string& command, int fd, bool& keepOpen)
    {
        std::istringstream words(command);
        std::string verb;
        words >> verb;
        if (verb == "ping")
            return "ok";
        _Log("command " + command);
        std::lock_guard lock(m_mutex);
        if (verb == "screen")
            return m_player.CurrentScreen();
        if (verb == "quit") {
            keepOpen = true;
            m_quitters.push_back(fd);
            if (!m_faults.contains(EFault::eHangOnQuit))
                m_quit = true;
            return "ok";
        }
        if (verb == "app") {
            std::string package;
            words >> package;
            if (package.empty())
                return "error no package";
            m_player.StartGame(package, NowMs());
            _LogScreen();
            return "ok";
        }
        if (verb == "launcher") {
            m_player.ShowDesktop(NowMs());
            _LogScreen();
            return "ok";
        }
        if (verb == "apk")
            return "ok";
        if (verb == "show") {
            std::string screen;
            words >> screen;
            if (!m_player.Show(screen, NowMs()))
                return "error no screen " + screen;
            _LogScreen();
            return "ok";
        }
        if (verb == "value") {
            std::string name;
            words >> name;
            return m_player.Model().Text(name).value_or("error no value " + name);
        }
        if (verb == "fault") {
            std::string name;
            std::string onOff;
            words >> name >> onOff;
            const std::optional<EFault> fault = FaultNamed(name);
            if (onOff != "on" && onOff != "off")
                return "error fault <name> on|off";
            if (!fault) {
                // An event of the scenario: "on" calls its screen up, "off" has nothing to end.
                if (onOff == "off")
                    return "ok";
                if (!m_player.Raise(name, NowMs()))
                    return "error no fault or event " + name;
                _LogScreen();
                return "ok";
            }
            if (onOff == "on")
                m_faults.insert(*fault);
            else
                m_faults.erase(*fault);
            m_hook.SetAnswerHeartBeats(!m_faults.contains(EFault::eNoHeartBeat));
            m_refuseHook = m_faults.contains(EFault::eRefuseHook);
            _PlayGameFaults();
            m_player.Model().Changed();
            return "ok";
        }
        return "error unknown command";
    }

    const Home& m_home;
    const Config& m_config;
    std::mutex m_mutex; // the player, the faults and the quitters
    ScenarioPlayer m_player;
    std::set<EFault> m_faults;
    std::vector<int> m_quitters;
    HookClient m_hook;
    std::unique_ptr<Platform::HostedWindow> m_window;
    HookChannel::Listener m_control;
    HookChannel::WakeEvent m_wake;
    std::thread m_controlThread;
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_disconnect{false};
    std::atomic<bool> m_refuseHook{false};
    bool m_hookListening = false; // the main loop's own
    std::mutex m_logMutex; // both files
};

} // namespace

int RunEmulator(const Home& home, const Config& config, Scenario scenario)
{
    Emulator emulator(home, config, std::move(scenario));
    return emulator.Run();
}

} // namespace Standin
