// Runs the built echo-console for real: its own folder and configuration, a loopback peer that
// it connects to, a message there and back, then SIGTERM.

#include "tests/engine/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Bounds that only guard against hangs.
constexpr int kWaitMilliseconds = 60000;

// The program copied into "<scratch>/bin/", so that its configuration is "<scratch>/config/".
class EchoConsoleRun {
public:
    EchoConsoleRun()
    {
        std::filesystem::create_directories(m_scratch / "bin");
        std::filesystem::create_directories(m_scratch / "config");
        std::filesystem::copy_file(QUILLFERN_ECHO_CONSOLE, m_program);
    }
    ~EchoConsoleRun()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    void WriteConfig(const std::string& network)
    {
        m_scratch.Write("config/EchoConsole.ini", "[Log]\nLogFile = " + LogFile() + "\nRollingType = None\n" + network);
    }
    void Start(const std::vector<std::string>& words = {})
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            const int out = ::open((m_scratch / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open((m_scratch / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            std::vector<char*> argv{m_program.data()};
            for (const std::string& word : words)
                argv.push_back(const_cast<char*>(word.c_str()));
            argv.push_back(nullptr);
            ::execv(m_program.c_str(), argv.data());
            ::_exit(127);
        }
    }
    // Whether the program has ended; its wait status is kept.
    bool HasEnded()
    {
        if (m_pid > 0 && ::waitpid(m_pid, &m_status, WNOHANG) == m_pid)
            m_pid = -1;
        return m_pid <= 0;
    }
    // The wait status, or -1 when the program did not end in time.
    int WaitForEnd()
    {
        for (int waited = 0; waited < kWaitMilliseconds; waited += 10) {
            if (HasEnded())
                return m_status;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    void Signal(int signal) { ::kill(m_pid, signal); }

    std::string LogFile() const { return m_scratch / "echo.log"; }
    std::string Out() const { return ScratchFolder::Read(m_scratch / "out.txt"); }
    std::string Err() const { return ScratchFolder::Read(m_scratch / "err.txt"); }
    std::string Log() const { return ScratchFolder::Read(LogFile()); }

private:
    ScratchFolder m_scratch;
    std::string m_program = m_scratch / "bin/echo-console";
    pid_t m_pid = -1;
    int m_status = -1;
};

// A listening loopback socket on a port of the system's choice.
class Listener {
public:
    Listener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_fd, 4) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("listen failed");
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(m_fd); }
    std::uint16_t Port() const { return m_port; }
    // The accepted link, or -1 when none came in time or the program ended first.
    int Accept(EchoConsoleRun& run) const
    {
        for (int waited = 0; waited < kWaitMilliseconds && !run.HasEnded(); waited += 100) {
            pollfd ready{m_fd, POLLIN, 0};
            if (::poll(&ready, 1, 100) == 1)
                return ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        }
        return -1;
    }

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

bool ReadExactly(int fd, std::uint8_t* bytes, std::size_t size)
{
    while (size > 0) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, kWaitMilliseconds) != 1)
            return false;
        const ssize_t got = ::read(fd, bytes, size);
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// A plain frame: u32 payload length and u16 kind 0, little-endian, then the payload.
std::vector<std::uint8_t> Frame(const std::string& payload)
{
    std::vector<std::uint8_t> frame(6 + payload.size());
    const auto length = static_cast<std::uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i)
        frame[i] = static_cast<std::uint8_t>(length >> (8 * i));
    std::memcpy(frame.data() + 6, payload.data(), payload.size());
    return frame;
}

// The next frame of kind 0; internal frames (pings) in between are skipped.
std::vector<std::uint8_t> NextPlainFrame(int fd)
{
    for (;;) {
        std::uint8_t header[6];
        if (!ReadExactly(fd, header, 6))
            return {};
        const std::uint32_t length = header[0] | header[1] << 8 | header[2] << 16 | std::uint32_t(header[3]) << 24;
        const std::uint16_t kind = static_cast<std::uint16_t>(header[4] | header[5] << 8);
        std::vector<std::uint8_t> frame(header, header + 6);
        frame.resize(6 + length);
        if (!ReadExactly(fd, frame.data() + 6, length))
            return {};
        if (kind == 0)
            return frame;
    }
}

} // namespace

// On either engine.
class EchoConsoleEngineTest : public ::testing::TestWithParam<const char*> {};

TEST_P(EchoConsoleEngineTest, EchoesOnItsLinkAndStopsCleanlyOnSigterm)
{
    Listener peer;
    EchoConsoleRun run;
    run.WriteConfig(std::string("[Network]\nFramework = ") + GetParam() + "\nServiceCount = 1\n"
                    "Name[0] = Peer\nIP[0] = 127.0.0.1\nPort[0] = " + std::to_string(peer.Port()) + "\n"
                    "IsServer[0] = false\nProtocol[0] = TCP\nMsgEncoding[0] = Packet\n");
    run.Start();
    const int link = peer.Accept(run);
    ASSERT_GE(link, 0) << run.Out() << run.Err() << run.Log();

    for (const std::string& payload : {std::string("\x2a\0\0\0hello echo", 14), std::string(5000, 'x')}) {
        const std::vector<std::uint8_t> frame = Frame(payload);
        ASSERT_EQ(::send(link, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
        EXPECT_EQ(NextPlainFrame(link), frame) << run.Log();
    }

    run.Signal(SIGTERM);
    const int status = run.WaitForEnd();
    ::close(link);
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << run.Log();
    EXPECT_EQ(WEXITSTATUS(status), 0) << run.Err();
    const std::string log = run.Log();
    for (const char* line : {"Connecting: Peer", "Echo console running", "ConsoleHandler : CTRL_SHUTDOWN_EVENT (SIGTERM)",
                             "Echo console stopping"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

INSTANTIATE_TEST_SUITE_P(Frameworks, EchoConsoleEngineTest, ::testing::Values("Proactor", "Reactor"));

TEST(EchoConsoleTest, ServiceInstallIsRefused)
{
    EchoConsoleRun run;
    run.Start({"--service", "install"});
    const int status = run.WaitForEnd();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(run.Out().find("Install: EchoConsole"), std::string::npos) << run.Out();
    EXPECT_NE(run.Err().find("Windows services are not supported here"), std::string::npos) << run.Err();
    EXPECT_NE(run.Err().find("Win service install Failed!"), std::string::npos) << run.Err();
}
