#include "StandinProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

StandinProcess::StandinProcess(std::vector<std::string> arguments)
{
    int toServer[2];
    int fromServer[2];
    if (::pipe2(toServer, O_CLOEXEC) != 0 || ::pipe2(fromServer, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipes";
        return;
    }
    arguments.insert(arguments.begin(), {QUILLFERN_STANDIN_SERVER, "--port", "0", "--secure-port", "0"});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toServer[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromServer[1], 1);
    const int spawned = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toServer[0]);
    ::close(fromServer[1]);
    m_input = toServer[1];
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        m_pid = -1;
        ::close(fromServer[0]);
        return;
    }
    ::signal(SIGPIPE, SIG_IGN);
    m_reader = std::thread([this, output = fromServer[0]] { _Read(output); });
    if (!WaitFor("ready")) {
        ADD_FAILURE() << "the stand-in server did not start";
        return;
    }
    m_plainPort = static_cast<std::uint16_t>(std::atoi(_Value("plain ").c_str()));
    m_securePort = static_cast<std::uint16_t>(std::atoi(_Value("secure ").c_str()));
    m_fingerprint = _Value("fingerprint ");
}

StandinProcess::~StandinProcess()
{
    if (m_input >= 0)
        ::close(m_input);
    if (m_pid > 0) {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    if (m_reader.joinable())
        m_reader.join();
}

void StandinProcess::_Read(int output)
{
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(output, buffer, sizeof(buffer));
        if (n <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::lock_guard lock(m_mutex);
            m_lines.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
            m_changed.notify_all();
        }
    }
    ::close(output);
    std::lock_guard lock(m_mutex);
    m_ended = true;
    m_changed.notify_all();
}

std::string StandinProcess::_Value(const std::string& prefix)
{
    std::lock_guard lock(m_mutex);
    for (const std::string& line : m_lines) {
        if (line.rfind(prefix, 0) == 0)
            return line.substr(prefix.size());
    }
    return {};
}

std::string StandinProcess::GameServerSection() const
{
    std::string ini = "[GameServer]\n";
    for (const char* name : {"GameServer_Shanghai", "GameServer_Shanghai_2", "GameServer_Singapore"})
        ini += std::string(name) + " = 127.0.0.1:" + std::to_string(m_plainPort) + "\n";
    ini += "GameServer_Security = 127.0.0.1:" + std::to_string(m_securePort) + "\n";
    ini += "ServerKeyFingerprint = " + m_fingerprint + "\n";
    return ini;
}

void StandinProcess::Command(const std::string& line)
{
    const std::string word = line.substr(0, line.find(' '));
    const std::size_t done = Count("done " + word);
    const std::string text = line + "\n";
    ASSERT_EQ(::write(m_input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ASSERT_TRUE(WaitFor("done " + word, done + 1)) << line;
}

std::size_t StandinProcess::Count(const std::string& prefix)
{
    std::lock_guard lock(m_mutex);
    std::size_t count = 0;
    for (const std::string& line : m_lines)
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

bool StandinProcess::WaitFor(const std::string& prefix, std::size_t count)
{
    const auto until = std::chrono::steady_clock::now() + kHangGuard;
    std::unique_lock lock(m_mutex);
    for (;;) {
        std::size_t seen = 0;
        for (const std::string& line : m_lines)
            seen += line.rfind(prefix, 0) == 0 ? 1 : 0;
        if (seen >= count)
            return true;
        if (m_ended || m_changed.wait_until(lock, until) == std::cv_status::timeout)
            return false;
    }
}

std::vector<std::string> StandinProcess::Lines()
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}
