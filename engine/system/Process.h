#pragma once

#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"

#include <cstdint>
#include <optional>

#include <sys/resource.h>
#include <sys/types.h>

namespace Tamsel {

// One child process, started from a command line, polled, waited for and killed. The command line
// is split into an argument vector and started directly, never through a shell.
class Process : public Object {
public:
    Process() = default;
    // Leaves the child running (a child that has already ended is reaped).
    ~Process() override;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // What a child's standard input, output and error are: /dev/null, so that a child that outlives
    // us never holds our pipes open (a reader of our output would wait for it), or ours.
    enum class StandardStreams { Discarded, Shared };

    // Starts "executable arguments" (the two joined by one blank) in the working directory, or in
    // ours when it is empty. The executable is looked up in PATH unless it holds a slash.
    bool Launch(const String& executable, const String& arguments, const String& workingDirectory,
                StandardStreams streams = StandardStreams::Discarded);
    bool IsRunning();
    // Waits without limit and returns the exit code (128 plus the signal number for a child ended
    // by a signal); 0 when no child is held. Throws SystemException when the wait fails.
    std::int32_t Wait();
    // Ends the child at once; on success the process is forgotten (the pid becomes -1).
    void Kill();
    // Ends any process by id. Throws NoPermissionException, NotFoundException or SystemException.
    static void KillPid(std::int32_t pid);

    std::int32_t GetPid() const { return m_pid; }
    static std::uint32_t GetCurrentPid();
    // When the process started, in clock ticks after the system's boot (/proc/PID/stat): with its
    // id this names one process, not a later one the system gave the same id. None when it is gone.
    static std::optional<std::uint64_t> StartTimeOf(std::int32_t pid);
    // The child's processor time in user and kernel mode, whole seconds; both -1 when it cannot be
    // read, both untouched when no child is held.
    void GetTimes(std::int32_t& userSeconds, std::int32_t& kernelSeconds);

    // Splits a command line as Windows programs do: blanks separate arguments except inside double
    // quotes, which are removed; a backslash escapes a double quote.
    static Vector<String> TokenizeCommandLine(const String& commandLine);
    // The argument as it must stand in a command line for TokenizeCommandLine to give it back as
    // one argument, unchanged: quoted (with its quotes and the backslashes before them escaped)
    // when it is empty or holds a blank, a tab or a double quote, as it is otherwise.
    static String QuoteArgument(const String& argument);
    static std::int32_t SecondsFromTicks(std::uint64_t ticks, long ticksPerSecond);

private:
    void _Reaped(int status, const struct rusage& usage);
    void _Forget();

    std::int32_t m_pid = -1;
    bool m_reaped = false;
    std::int32_t m_exitCode = 0;
    struct rusage m_usage {};
};

} // namespace Tamsel
