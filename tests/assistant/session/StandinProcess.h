#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The stand-in server program run for a test: its report lines are collected as they come, and
// commands go to its standard input. The ports are chosen by the system and read back.
class StandinProcess {
public:
    static constexpr std::chrono::seconds kHangGuard{30};

    explicit StandinProcess(std::vector<std::string> arguments = {});
    // Ends the program (end of its input) and waits for it.
    ~StandinProcess();
    StandinProcess(const StandinProcess&) = delete;
    StandinProcess& operator=(const StandinProcess&) = delete;

    bool Started() const { return m_plainPort != 0; }
    std::uint16_t PlainPort() const { return m_plainPort; }
    std::uint16_t SecurePort() const { return m_securePort; }
    const std::string& Fingerprint() const { return m_fingerprint; }
    int Pid() const { return m_pid; }

    // The configuration's [GameServer] section that points the program's services at this server:
    // the three plain ones at its plain port, the encrypted one at its encrypted port with its key
    // pinned.
    std::string GameServerSection() const;

    // Sends a command and waits until the server reports it done.
    void Command(const std::string& line);
    // Reported lines that start with the text.
    std::size_t Count(const std::string& prefix);
    // Waits until that many lines start with the text; false after the guard.
    bool WaitFor(const std::string& prefix, std::size_t count = 1);
    std::vector<std::string> Lines();

private:
    void _Read(int output);
    std::string _Value(const std::string& prefix);

    int m_pid = -1;
    int m_input = -1;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
    bool m_ended = false;
    std::uint16_t m_plainPort = 0;
    std::uint16_t m_securePort = 0;
    std::string m_fingerprint;
};
