#pragma once

// The processes of the machine as /proc shows them, for tests that start scripts and must see what
// those left running.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// A process that has ended but is not reaped yet is not running.
bool Running(pid_t pid);
// A child of the parent running the program of that name.
std::optional<pid_t> ChildNamed(pid_t parent, const std::string& name);
// Every thread of the process; none when it is gone.
std::vector<pid_t> Threads(pid_t pid);
// Every running process but this one whose command line names the folder or a path in it.
std::vector<pid_t> ProcessesNaming(const std::filesystem::path& folder);
// The process and every running process it started, and they started, one "pid command line" a line.
std::string ProcessTree(pid_t root);
// Every running process that runs from the folder, names it on its command line or holds a file of
// it open, one "pid command line" a line: what was started there and not ended.
std::string ProcessesUsing(const std::filesystem::path& folder);
