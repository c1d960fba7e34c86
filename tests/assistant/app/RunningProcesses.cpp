#include "tests/assistant/app/RunningProcesses.h"

#include "tests/assistant/app/StandinRun.h"

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The process's parent and state from /proc; none when it is gone.
struct ProcessStat {
    pid_t parent = 0;
    char state = 0;
    std::string name;
};

std::optional<ProcessStat> StatOf(pid_t pid)
{
    const std::string line = ReadWhole("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t open = line.find('(');
    const std::size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
        return std::nullopt;
    ProcessStat stat;
    stat.name = line.substr(open + 1, close - open - 1);
    std::istringstream(line.substr(close + 1)) >> stat.state >> stat.parent;
    return stat;
}

// The arguments, a space between each two.
std::string CommandLine(pid_t pid)
{
    std::string commandLine = ReadWhole("/proc/" + std::to_string(pid) + "/cmdline");
    std::replace(commandLine.begin(), commandLine.end(), '\0', ' ');
    return commandLine;
}

// The processes or threads a /proc folder lists; none when it is gone.
// The stall sampler lists them on its own thread beside the toolkit's main loop, whose GLib calls
// ThreadSanitizer does not follow (scripts/tsan.supp): to it, a descriptor GIO opened and GLib
// closed stays the opener's. It sees opendir make no descriptor but closedir close one, so a
// listing through opendir that got that number again read as a race with the opener; open, as for
// a file, makes the number this thread's first.
std::vector<pid_t> NumberedEntries(const fs::path& folder)
{
    std::vector<pid_t> numbers;
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return numbers;
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(descriptor), ::closedir);
    if (!entries) {
        ::close(descriptor);
        return numbers;
    }
    while (const dirent* entry = ::readdir(entries.get())) {
        const std::string name = entry->d_name;
        if (name.find_first_not_of("0123456789") == std::string::npos)
            numbers.push_back(std::stoi(name));
    }
    return numbers;
}

std::vector<pid_t> OtherProcesses()
{
    std::vector<pid_t> pids = NumberedEntries("/proc");
    std::erase(pids, ::getpid());
    return pids;
}

} // namespace

bool Running(pid_t pid)
{
    const std::optional<ProcessStat> stat = StatOf(pid);
    return stat && stat->state != 'Z';
}

std::optional<pid_t> ChildNamed(pid_t parent, const std::string& name)
{
    for (const pid_t pid : OtherProcesses())
        if (const std::optional<ProcessStat> stat = StatOf(pid); stat && stat->parent == parent && stat->name == name)
            return pid;
    return std::nullopt;
}

std::vector<pid_t> Threads(pid_t pid)
{
    return NumberedEntries("/proc/" + std::to_string(pid) + "/task");
}

std::vector<pid_t> ProcessesNaming(const fs::path& folder)
{
    // With its separator: another folder whose name begins with this one's is not named.
    const std::string path = (folder / "").string();
    std::vector<pid_t> naming;
    for (const pid_t pid : OtherProcesses())
        if (CommandLine(pid).find(path) != std::string::npos && Running(pid))
            naming.push_back(pid);
    return naming;
}

std::string ProcessTree(pid_t root)
{
    std::map<pid_t, std::vector<pid_t>> children;
    for (const pid_t pid : OtherProcesses())
        if (const std::optional<ProcessStat> stat = StatOf(pid); stat && stat->state != 'Z')
            children[stat->parent].push_back(pid);
    std::string tree;
    std::vector<pid_t> next{root};
    while (!next.empty()) {
        const pid_t pid = next.back();
        next.pop_back();
        if (Running(pid))
            tree += std::to_string(pid) + " " + CommandLine(pid) + "\n";
        next.insert(next.end(), children[pid].begin(), children[pid].end());
    }
    return tree;
}

std::string ProcessesUsing(const fs::path& folder)
{
    const std::string path = folder.string();
    std::string left;
    for (const pid_t pid : OtherProcesses()) {
        const fs::path proc = "/proc/" + std::to_string(pid);
        const std::string commandLine = CommandLine(pid);
        std::error_code error, unreadable;
        bool uses = commandLine.find(path) != std::string::npos ||
                    fs::read_symlink(proc / "cwd", unreadable).string().starts_with(path);
        for (fs::directory_iterator fd(proc / "fd", error); !error && fd != fs::directory_iterator(); fd.increment(error))
            uses = uses || fs::read_symlink(fd->path(), unreadable).string().starts_with(path);
        if (uses && Running(pid))
            left += std::to_string(pid) + " " + commandLine + "\n";
    }
    return left;
}
