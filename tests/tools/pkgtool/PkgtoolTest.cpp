#include "../../platform/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exitCode = -1;
    std::string output;
};

std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

class PkgtoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "pkgtool-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Runs pkgtool with an argument vector (no shell), its standard output captured in a file.
    RunResult Run(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), QUILLFERN_PKGTOOL);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        const fs::path outputFile = m_root / "stdout.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t child = 0;
        RunResult result;
        if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            if (::waitpid(child, &status, 0) == child && WIFEXITED(status))
                result.exitCode = WEXITSTATUS(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        result.output = ReadFile(outputFile);
        return result;
    }

    std::map<std::string, std::string> Tree(const fs::path& folder)
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), folder).generic_string()] = ReadFile(entry.path());
        return files;
    }

    fs::path m_root;
};

} // namespace

TEST_F(PkgtoolTest, PackListExtractRoundTrip)
{
    WriteFile(m_root / "data/chs/Home.png", std::string("\x89PNG\0\1", 6));
    WriteFile(m_root / "data/DataTable.json", "{\"a\":1}");
    WriteFile(m_root / "data/empty", "");
    WriteFile(m_root / "data/notes.bak", "left out");
    WriteFile(m_root / "data/skin/black.she", "left out");
    const std::string package = (m_root / "data.pkg").string();

    const RunResult pack = Run({"pack", (m_root / "data").string(), package, "--exclude-dir", "skin", "--exclude",
                                "*.bak"});
    ASSERT_EQ(pack.exitCode, 0);

    const RunResult list = Run({"list", package});
    ASSERT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.output, "6\tchs/Home.png\n7\tDataTable.json\n0\tempty\n");

    ASSERT_EQ(Run({"extract", package, (m_root / "out").string()}).exitCode, 0);
    EXPECT_EQ(Tree(m_root / "out"), (std::map<std::string, std::string>{
                                        {"chs/Home.png", std::string("\x89PNG\0\1", 6)},
                                        {"DataTable.json", "{\"a\":1}"},
                                        {"empty", ""},
                                    }));
}

TEST_F(PkgtoolTest, FailuresExitWithNonZeroStatus)
{
    EXPECT_EQ(Run({}).exitCode, 2);
    EXPECT_EQ(Run({"unpack", "x"}).exitCode, 2);
    EXPECT_EQ(Run({"pack", "only-one-argument"}).exitCode, 2);
    EXPECT_EQ(Run({"pack", "a", "b", "--exclude"}).exitCode, 2);
    EXPECT_EQ(Run({"list", (m_root / "missing.pkg").string()}).exitCode, 1);

    WriteFile(m_root / "garbage.pkg", "not a package at all, just text");
    EXPECT_EQ(Run({"list", (m_root / "garbage.pkg").string()}).exitCode, 1);
    EXPECT_EQ(Run({"extract", (m_root / "garbage.pkg").string(), (m_root / "out").string()}).exitCode, 1);
    EXPECT_FALSE(fs::exists(m_root / "out"));

    fs::create_directories(m_root / "emptyfolder");
    EXPECT_EQ(Run({"pack", (m_root / "emptyfolder").string(), (m_root / "e.pkg").string()}).exitCode, 1);
    EXPECT_FALSE(fs::exists(m_root / "e.pkg"));
}

// A pack that fails part way (here the file size limit stands in for a full disk) leaves the
// previous package as it was and no temporary file beside it.
TEST_F(PkgtoolTest, AFailedPackKeepsThePreviousPackage)
{
    WriteFile(m_root / "data/a.txt", "first");
    const fs::path package = m_root / "out/data.pkg";
    fs::create_directories(package.parent_path());
    ASSERT_EQ(Run({"pack", (m_root / "data").string(), package.string()}).exitCode, 0);
    const std::string previous = ReadFile(package);

    WriteFile(m_root / "data/big.bin", std::string(256 * 1024, 'x'));
    int exitCode = 0;
    {
        const FileSizeLimit limit(64 * 1024);
        exitCode = Run({"pack", (m_root / "data").string(), package.string()}).exitCode;
    }
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(ReadFile(package), previous);
    EXPECT_EQ(Tree(package.parent_path()).size(), 1u);
}
