#include "platform/shell/ShellOpen.h"

#include "engine/crash/ThreadSignalStack.h"
#include "engine/log/Logging.h"
#include "engine/system/SpawnSetup.h"
#include "engine/text/StringUtil.h"

#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include <sys/wait.h>

extern char** environ;

namespace Platform {

bool ShellOpen(const Tamsel::WString& target, ShellOpenFailed onFailed)
{
    Tamsel::String narrow;
    Tamsel::StringUtil::WideToAnsi(target, narrow);
    std::string argument(narrow.begin(), narrow.end());
    // xdg-open would take a leading dash for an option of its own.
    if (!argument.empty() && argument.front() == '-')
        argument = "./" + argument;

    char program[] = "xdg-open";
    char* const arguments[] = {program, argument.data(), nullptr};
    // The desktop's opener and what it starts must not inherit our ignored SIGPIPE.
    const Tamsel::SpawnSetup setup;
    pid_t pid = -1;
    const int error = ::posix_spawnp(&pid, program, &setup.actions, &setup.attributes, arguments, environ);
    if (error != 0) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_ERROR, "Can not start xdg-open: " << std::strerror(error));
        return false;
    }
    std::thread([pid, onFailed = std::move(onFailed)] {
        Tamsel::EnsureThreadSignalStack();
        int status = 0;
        pid_t ended = -1;
        while ((ended = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        if (ended == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0 && onFailed)
            onFailed(WEXITSTATUS(status));
    }).detach();
    return true;
}

} // namespace Platform
