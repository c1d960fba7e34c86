#pragma once

// How long the machine kept the processes of a run waiting for a processor while they could have
// run: the run-queue wait the scheduler counts for every thread (/proc/PID/task/TID/schedstat),
// sampled every tenth of a second for this process (the program runs in it) and for every process
// whose command line names the run's folder (the stand-ins). A program that hangs, or waits for an
// answer that never comes, sleeps: it waits for no processor, and no stall covers for it.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/types.h>

class CpuWaits {
public:
    // A stretch of a second or more in which, in every tenth of a second, a thread of the run waited
    // half the time or more for a processor.
    struct SStall {
        std::chrono::milliseconds from{0}; // real time since the watch began
        std::chrono::milliseconds length{0};
        std::chrono::milliseconds waited{0}; // by the thread that waited longest in each tenth
        std::string process;                 // the command of the process that waited longest
    };

    // Starts watching; each tenth of a second in which a thread waited half the time or more goes
    // to `record` as a line, for a look afterwards.
    CpuWaits(std::filesystem::path run, std::filesystem::path record);
    ~CpuWaits();
    CpuWaits(const CpuWaits&) = delete;
    CpuWaits& operator=(const CpuWaits&) = delete;

    std::vector<SStall> Stalls() const;
    std::chrono::steady_clock::time_point Started() const { return m_start; }

private:
    // A tenth of a second in which a thread waited half the time or more, with the time before it
    // that a wait longer than the tenth took.
    struct SSample {
        std::chrono::milliseconds at{0};
        std::chrono::milliseconds length{0};
        std::chrono::milliseconds waited{0};
        std::string process;
    };

    void _Watch();
    void _Sample();

    const std::filesystem::path m_run;
    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::ofstream m_record;
    // Every thread's run-queue wait (ns) at the last sample, by process and thread.
    std::map<std::pair<pid_t, pid_t>, unsigned long long> m_lastWaits;
    std::vector<pid_t> m_processes;
    // When the last sample's span ended, since the watch began: the next one's begins there.
    std::chrono::milliseconds m_lastSampleEnd{0};
    std::chrono::steady_clock::time_point m_lastLookup{};
    pid_t m_watcher = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
    std::vector<SSample> m_samples;
    std::thread m_thread;
};

// One line a stall: when in the run, how long, and which process waited longest.
std::string Described(const std::vector<CpuWaits::SStall>& stalls);
