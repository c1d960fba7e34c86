#include "platform/file/AtomicFile.h"

#include "tests/platform/FileBytes.h"
#include "tests/platform/TempFolder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

std::size_t EntriesIn(const std::filesystem::path& folder)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

// Makes writes past `bytes` fail with EFBIG, as a full disk would, for the guard's lifetime.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int);
};

TEST(AtomicFile, WritesNewFileAndLeavesNothingElse)
{
    TempFolder folder;
    std::string error;
    ASSERT_TRUE(Platform::WriteFileAtomically(folder / "a.bin", std::string("x\0y\r\n", 5), error))
        << error;
    EXPECT_EQ(ReadBytes(folder / "a.bin"), std::string("x\0y\r\n", 5));
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

TEST(AtomicFile, ReplacesContentKeepsPermissionsAndFollowsLinks)
{
    TempFolder folder;
    WriteBytes(folder / "real", "old content that is longer");
    std::filesystem::permissions(folder / "real", std::filesystem::perms(0640));
    std::filesystem::create_symlink(folder / "real", folder / "link");

    std::string error;
    ASSERT_TRUE(Platform::WriteFileAtomically(folder / "link", "new", error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link"));
    EXPECT_EQ(ReadBytes(folder / "real"), "new");
    EXPECT_EQ(std::filesystem::status(folder / "real").permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(EntriesIn(folder.Path()), 2u);
}

TEST(AtomicFile, FailedWriteKeepsOldFileAndRemovesTemporary)
{
    TempFolder folder;
    WriteBytes(folder / "keep", "previous");
    std::string error;
    {
        FileSizeLimit limit(64);
        EXPECT_FALSE(Platform::WriteFileAtomically(folder / "keep", std::string(4096, 'z'), error));
    }
    EXPECT_NE(error.find("keep"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(folder / "keep"), "previous");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

TEST(AtomicFile, ReportsDeviceAndFolderFailures)
{
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(Platform::WriteFileAtomically("/dev/full", "bytes", error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
    EXPECT_FALSE(Platform::WriteFileAtomically(folder / "missing" / "f", "bytes", error));
    EXPECT_TRUE(Platform::WriteFileAtomically("/dev/null", "bytes", error)) << error;
}

} // namespace
