#include "tests/engine/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exitCode = -1;
    std::string output;
};

// Runs datagen with the arguments (no shell) and collects its standard output.
RunResult RunDatagen(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words{QUILLFERN_DATAGEN};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);

    RunResult result;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    if (spawned != 0)
        return result;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

std::vector<std::string> ListedGroups()
{
    const RunResult listed = RunDatagen({"--list"});
    EXPECT_EQ(listed.exitCode, 0);
    std::vector<std::string> groups;
    std::istringstream lines(listed.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        if (words >> name)
            groups.push_back(name);
    }
    return groups;
}

TEST(DatagenTest, EveryGroupRegeneratesTheCommittedDataByteForByte)
{
    const std::vector<std::string> groups = ListedGroups();
    ASSERT_FALSE(groups.empty());
    for (const std::string& group : groups) {
        SCOPED_TRACE(group);
        const ScratchFolder scratch;
        const fs::path folder = scratch.Dir();
        ASSERT_EQ(RunDatagen({folder.string(), group}).exitCode, 0);

        int files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            ++files;
            const fs::path relative = fs::relative(entry.path(), folder);
            const fs::path committed = fs::path(QUILLFERN_DATA_DIR) / relative;
            ASSERT_TRUE(fs::exists(committed)) << "data/" << relative.string() << " is not committed";
            EXPECT_TRUE(ScratchFolder::Read(entry.path()) == ScratchFolder::Read(committed))
                << "data/" << relative.string() << " differs from what datagen writes; run datagen data " << group;
        }
        EXPECT_GT(files, 0) << "group writes nothing";
    }
}

} // namespace
