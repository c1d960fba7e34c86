#pragma once

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

// The signals a process ignores and blocks, as its /proc/PID/status lists them (bit n - 1 for
// signal n); every bit set when the file does not list them.
struct SignalSets {
    std::uint64_t ignored = ~0ull;
    std::uint64_t blocked = ~0ull;
};

// Past the standard signals, glibc's spawn leaves its own two internal ones ignored in the child.
inline constexpr std::uint64_t kStandardSignals = (1ull << SIGSYS) - 1;

// From a status file, or a copy of its SigIgn and SigBlk lines.
inline SignalSets ReadSignalSets(const std::filesystem::path& status)
{
    SignalSets sets;
    std::ifstream lines(status);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("SigIgn:"))
            sets.ignored = std::stoull(line.substr(7), nullptr, 16);
        if (line.starts_with("SigBlk:"))
            sets.blocked = std::stoull(line.substr(7), nullptr, 16);
    }
    return sets;
}
