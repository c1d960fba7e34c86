#include "engine/system/Process.h"

#include "engine/core/Exception.h"
#include "engine/system/SpawnSetup.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Tamsel {

namespace {

std::int32_t ExitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 0;
}

} // namespace

Process::~Process()
{
    if (m_pid != -1 && !m_reaped)
        ::waitpid(m_pid, nullptr, WNOHANG);
}

Vector<String> Process::TokenizeCommandLine(const String& commandLine)
{
    Vector<String> tokens;
    String current;
    bool inToken = false;
    bool quoted = false;
    for (std::size_t i = 0; i < commandLine.size(); ++i) {
        char c = commandLine[i];
        if (c == '\\') {
            std::size_t run = 0;
            while (i + run < commandLine.size() && commandLine[i + run] == '\\')
                ++run;
            inToken = true;
            if (i + run < commandLine.size() && commandLine[i + run] == '"') {
                // 2n backslashes and a quote: n backslashes, the quote delimits;
                // 2n+1: n backslashes and a literal quote.
                current.append(run / 2, '\\');
                if (run % 2 == 1) {
                    current += '"';
                    i += run;
                } else {
                    i += run - 1;
                }
            } else {
                current.append(run, '\\');
                i += run - 1;
            }
        } else if (c == '"') {
            quoted = !quoted;
            inToken = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inToken)
                tokens.push_back(current);
            current.clear();
            inToken = false;
        } else {
            current += c;
            inToken = true;
        }
    }
    if (inToken)
        tokens.push_back(current);
    return tokens;
}

String Process::QuoteArgument(const String& argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\"") == String::npos)
        return argument;
    String quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count double only where a quote follows them.
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, '\\');
    quoted += '"';
    return quoted;
}

bool Process::Launch(const String& executable, const String& arguments, const String& workingDirectory,
                     StandardStreams streams)
{
    Vector<String> tokens = TokenizeCommandLine(executable + " " + arguments);
    if (tokens.empty())
        return false;
    std::vector<char*> argv;
    for (String& token : tokens)
        argv.push_back(token.data());
    argv.push_back(nullptr);

    // A session of its own, as a new console gives on Windows.
    SpawnSetup setup(POSIX_SPAWN_SETSID);
    if (!workingDirectory.empty() &&
        posix_spawn_file_actions_addchdir_np(&setup.actions, workingDirectory.c_str()) != 0)
        return false;
    // No handle inheritance: the child gets at most the standard streams of ours.
    if (posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3) != 0)
        return false;
    if (streams == StandardStreams::Discarded) {
        const struct {
            int fd;
            int flags;
        } standard[] = {{STDIN_FILENO, O_RDONLY}, {STDOUT_FILENO, O_WRONLY}, {STDERR_FILENO, O_WRONLY}};
        for (const auto& stream : standard)
            if (posix_spawn_file_actions_addopen(&setup.actions, stream.fd, "/dev/null", stream.flags, 0) != 0)
                return false;
    }

    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ) != 0)
        return false;
    m_pid = pid;
    m_reaped = false;
    m_exitCode = 0;
    m_usage = {};
    return true;
}

void Process::_Reaped(int status, const struct rusage& usage)
{
    m_reaped = true;
    m_exitCode = ExitCodeOf(status);
    m_usage = usage;
}

void Process::_Forget()
{
    m_pid = -1;
    m_reaped = false;
}

bool Process::IsRunning()
{
    if (m_pid == -1 || m_reaped)
        return false;
    int status = 0;
    struct rusage usage {};
    pid_t result = ::wait4(m_pid, &status, WNOHANG, &usage);
    if (result == 0)
        return true;
    if (result == m_pid)
        _Reaped(status, usage);
    return false;
}

std::int32_t Process::Wait()
{
    if (m_pid == -1)
        return 0;
    if (m_reaped)
        return m_exitCode;
    int status = 0;
    struct rusage usage {};
    pid_t result;
    do {
        result = ::wait4(m_pid, &status, 0, &usage);
    } while (result == -1 && errno == EINTR);
    if (result != m_pid)
        throw SystemException("Wait failed for process", std::to_string(m_pid));
    _Reaped(status, usage);
    return m_exitCode;
}

void Process::Kill()
{
    if (m_pid == -1)
        return;
    // A reaped child's pid may already belong to another process: never signal it.
    if (!m_reaped) {
        if (::kill(m_pid, SIGKILL) != 0)
            return;
        int status = 0;
        while (::waitpid(m_pid, &status, 0) == -1 && errno == EINTR) {
        }
    }
    _Forget();
}

void Process::KillPid(std::int32_t pid)
{
    // 0 and negative ids name process groups (-1: every process we may signal).
    if (pid <= 0)
        throw NotFoundException("cannot kill process, process is not found");
    if (::kill(pid, SIGKILL) == 0)
        return;
    if (errno == EPERM)
        throw NoPermissionException("cannot kill process, access denied");
    if (errno == ESRCH)
        throw NotFoundException("cannot kill process, process is not found");
    throw SystemException("cannot kill process");
}

std::uint32_t Process::GetCurrentPid()
{
    return static_cast<std::uint32_t>(::getpid());
}

std::int32_t Process::SecondsFromTicks(std::uint64_t ticks, long ticksPerSecond)
{
    if (ticksPerSecond <= 0)
        return -1;
    return static_cast<std::int32_t>(ticks / static_cast<std::uint64_t>(ticksPerSecond));
}

void Process::GetTimes(std::int32_t& userSeconds, std::int32_t& kernelSeconds)
{
    if (m_pid == -1)
        return;
    if (m_reaped) {
        userSeconds = static_cast<std::int32_t>(m_usage.ru_utime.tv_sec);
        kernelSeconds = static_cast<std::int32_t>(m_usage.ru_stime.tv_sec);
        return;
    }
    userSeconds = kernelSeconds = -1;
    std::ifstream stat("/proc/" + std::to_string(m_pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return;
    // The command name in parentheses may hold blanks: fields are counted after its end.
    std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return;
    std::istringstream fields(line.substr(close + 1));
    std::string skip;
    for (int i = 0; i < 11 && fields >> skip; ++i) {
    }
    std::uint64_t userTicks = 0, kernelTicks = 0;
    if (!(fields >> userTicks >> kernelTicks))
        return;
    long perSecond = ::sysconf(_SC_CLK_TCK);
    userSeconds = SecondsFromTicks(userTicks, perSecond);
    kernelSeconds = SecondsFromTicks(kernelTicks, perSecond);
}

} // namespace Tamsel
