#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "datagen-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

TEST(DatagenTest, EveryGroupRegeneratesTheCommittedDataByteForByte)
{
    const std::vector<std::string> groups = ListedGroups();
    ASSERT_FALSE(groups.empty());
    for (const std::string& group : groups) {
        SCOPED_TRACE(group);
        TemporaryFolder folder;
        ASSERT_FALSE(folder.Path().empty());
        ASSERT_EQ(RunDatagen({folder.Path().string(), group}).exitCode, 0);

        int files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
            if (!entry.is_regular_file())
                continue;
            ++files;
            const fs::path relative = fs::relative(entry.path(), folder.Path());
            const fs::path committed = fs::path(QUILLFERN_DATA_DIR) / relative;
            ASSERT_TRUE(fs::exists(committed)) << "data/" << relative.string() << " is not committed";
            EXPECT_TRUE(ReadFile(entry.path()) == ReadFile(committed))
                << "data/" << relative.string() << " differs from what datagen writes; run datagen data " << group;
        }
        EXPECT_GT(files, 0) << "group writes nothing";
    }
}

} // namespace
