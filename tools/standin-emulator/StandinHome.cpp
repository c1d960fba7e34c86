#include "tools/standin-emulator/StandinHome.h"

#include "engine/core/Clock.h"
#include "engine/io/AtomicFile.h"
#include "engine/system/Process.h"
#include "platform/hook/HookChannel.h"
#include "tools/standin-emulator/JsonReading.h"

#include <json/json.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Standin {
namespace {

constexpr std::pair<EFault, const char*> kFaultNames[] = {
    {EFault::eNoAnswer, "no-answer"},       {EFault::eWrongFrameSize, "wrong-frame-size"},
    {EFault::eBogusHeader, "bogus-header"}, {EFault::eCrash, "crash"},
    {EFault::eDisconnect, "disconnect"},    {EFault::eHangOnQuit, "hang-on-quit"},
    {EFault::eNoHeartBeat, "no-heartbeat"}, {EFault::eRefuseHook, "refuse-hook"},
    {EFault::eWhiteScreen, "white-screen"}, {EFault::eLaggingFrames, "lagging-frames"},
    {EFault::eSlowSearch, "slow-search"},   {EFault::eButtonsOnClouds, "buttons-on-clouds"},
    {EFault::eDialogOverBase, "dialog-over-base"},
};

// Real time an answer may take; the emulator answers at once unless it is stuck.
constexpr int kAnswerWaitMs = 10000;
// Real time between two looks at a quitting emulator's link.
constexpr int kQuitPollMs = 50;
// Real time a started emulator gets to take commands.
constexpr auto kStartWait = std::chrono::seconds(30);

class Socket {
public:
    explicit Socket(int fd) : m_fd(fd) {}
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return m_fd; }
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Waits up to the real time for bytes; 0 at the end of the stream, -1 on time-out (errno EAGAIN) or
// error.
ssize_t ReadSome(int fd, char* buffer, std::size_t size, int timeoutMs)
{
    pollfd entry{fd, POLLIN, 0};
    const int ready = ::poll(&entry, 1, timeoutMs);
    if (ready == 0)
        errno = EAGAIN;
    if (ready <= 0)
        return -1;
    return ::recv(fd, buffer, size, 0);
}

// Connects to the running emulator and sends it the command line; -1 when none takes it.
int Sent(const Home& home, const std::string& command)
{
    Socket link(HookChannel::Connect(home.ControlSocket().string().c_str()));
    if (link.Fd() < 0)
        return -1;
    const std::string line = command + "\n";
    if (::send(link.Fd(), line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        return -1;
    return link.Release();
}

} // namespace

std::optional<EFault> FaultNamed(const std::string& name)
{
    for (const auto& [fault, text] : kFaultNames) {
        if (name == text)
            return fault;
    }
    return std::nullopt;
}

const char* FaultName(EFault fault)
{
    for (const auto& [known, text] : kFaultNames) {
        if (known == fault)
            return text;
    }
    return "?";
}

bool Home::LoadConfig(Config& config, std::string& error) const
{
    std::ifstream file(ConfigFile(), std::ios::binary);
    Json::Value root;
    if (!file || !Checked::ParseJson(file, root, error) || !root.isObject()) {
        error = "can not read " + ConfigFile().string() + (error.empty() ? "" : ": " + error);
        return false;
    }
    try {
        config.emulator = Checked::Text(root["emulator"], "emulator");
        config.scenario = Checked::Text(root["scenario"], "scenario");
        if (root.isMember("hookDelayMs"))
            config.hookDelayMs = Checked::Int(root["hookDelayMs"], "hookDelayMs");
        if (root.isMember("lifetimeSeconds"))
            config.lifetimeSeconds = Checked::Int(root["lifetimeSeconds"], "lifetimeSeconds");
        if (root.isMember("seed"))
            config.seed = Checked::UInt(root["seed"], "seed");
        if (root.isMember("english"))
            config.english = Checked::Bool(root["english"], "english");
        if (root.isMember("christmas"))
            config.christmas = Checked::Bool(root["christmas"], "christmas");
        for (const std::string& name : Checked::Texts(root["faults"], "faults")) {
            const std::optional<EFault> fault = FaultNamed(name);
            if (!fault)
                throw Checked::JsonFault("unknown fault \"" + name + "\"");
            config.faults.insert(*fault);
        }
    } catch (const Checked::JsonFault& fault) {
        error = ConfigFile().string() + ": " + fault.what();
        return false;
    }
    return true;
}

bool Home::SaveConfig(const Config& config, std::string& error) const
{
    Json::Value root;
    root["emulator"] = config.emulator;
    root["scenario"] = config.scenario;
    root["hookDelayMs"] = config.hookDelayMs;
    root["lifetimeSeconds"] = config.lifetimeSeconds;
    root["seed"] = static_cast<Json::UInt>(config.seed);
    root["english"] = config.english;
    root["christmas"] = config.christmas;
    root["faults"] = Json::Value(Json::arrayValue);
    for (const EFault fault : config.faults)
        root["faults"].append(FaultName(fault));
    // The old configuration or the new one, never a cut one: the emulator reads it at its next start.
    std::string reason;
    if (!Tamsel::WriteFileAtomically(ConfigFile(), root.toStyledString(), reason)) {
        error = "can not write " + ConfigFile().string() + ": " + reason;
        return false;
    }
    return true;
}

std::optional<std::string> SendCommand(const Home& home, const std::string& command)
{
    const Socket link(Sent(home, command));
    if (link.Fd() < 0)
        return std::nullopt;
    std::string answer;
    char c = 0;
    while (ReadSome(link.Fd(), &c, 1, kAnswerWaitMs) == 1 && c != '\n')
        answer += c;
    if (c != '\n')
        return std::nullopt;
    return answer;
}

EQuit Quit(const Home& home, std::int32_t waitMs)
{
    const Socket link(Sent(home, "quit"));
    if (link.Fd() < 0)
        return EQuit::eNoneRuns;
    const auto answerBy = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerWaitMs);
    std::uint64_t endBy = Tamsel::MonotonicMilliseconds() + static_cast<std::uint64_t>(waitMs);
    bool answered = false;
    for (;;) {
        const bool answerAwaited = !answered && std::chrono::steady_clock::now() < answerBy;
        if (!answerAwaited && Tamsel::MonotonicMilliseconds() >= endBy)
            return EQuit::eStillRuns;
        char buffer[64];
        const ssize_t got = ReadSome(link.Fd(), buffer, sizeof buffer, kQuitPollMs);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
            return EQuit::eGone;
        if (got > 0 && !answered && std::memchr(buffer, '\n', static_cast<std::size_t>(got))) {
            answered = true;
            endBy = Tamsel::MonotonicMilliseconds() + static_cast<std::uint64_t>(waitMs);
        }
    }
}

ToolTurn::ToolTurn(const Home& home)
    : m_fd(::open(home.ToolsLock().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
{
    // Without the file the tool goes on alone, as the tools did before they took turns.
    while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

ToolTurn::~ToolTurn()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool EnsureRunning(const Home& home, std::string& error)
{
    if (SendCommand(home, "ping"))
        return true;
    Config config;
    if (!home.LoadConfig(config, error))
        return false;
    Tamsel::Process emulator;
    const Tamsel::String arguments = "run --home " + Tamsel::Process::QuoteArgument(home.Folder().string().c_str());
    if (!emulator.Launch(Tamsel::Process::QuoteArgument(config.emulator.c_str()), arguments, "")) {
        error = "can not start " + config.emulator;
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + kStartWait;
    while (std::chrono::steady_clock::now() < until) {
        if (SendCommand(home, "ping"))
            return true;
        if (!emulator.IsRunning()) {
            error = "the emulator ended at once";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    error = "the emulator does not answer";
    return false;
}

} // namespace Standin
