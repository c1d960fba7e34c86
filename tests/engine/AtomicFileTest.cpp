#include "engine/io/AtomicFile.h"

#include "tests/platform/FileBytes.h"
#include "tests/platform/FileSizeLimit.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

namespace {

std::size_t EntriesIn(const std::filesystem::path& folder)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

TEST(AtomicFile, WritesNewFileAndLeavesNothingElse)
{
    TempFolder folder;
    std::string error;
    ASSERT_TRUE(Tamsel::WriteFileAtomically(folder / "a.bin", std::string("x\0y\r\n", 5), error))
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
    ASSERT_TRUE(Tamsel::WriteFileAtomically(folder / "link", "new", error)) << error;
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
        EXPECT_FALSE(Tamsel::WriteFileAtomically(folder / "keep", std::string(4096, 'z'), error));
    }
    EXPECT_NE(error.find("keep"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(folder / "keep"), "previous");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

TEST(AtomicFile, ReportsDeviceAndFolderFailures)
{
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(Tamsel::WriteFileAtomically("/dev/full", "bytes", error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
    EXPECT_FALSE(Tamsel::WriteFileAtomically(folder / "missing" / "f", "bytes", error));
    EXPECT_TRUE(Tamsel::WriteFileAtomically("/dev/null", "bytes", error)) << error;
}

TEST(AtomicFile, AWriteInPiecesThatFailsKeepsTheOldFileAndItsFirstReason)
{
    TempFolder folder;
    WriteBytes(folder / "package", "previous");
    std::string error;
    {
        FileSizeLimit limit(64);
        Tamsel::FileReplacement file(folder / "package");
        ASSERT_TRUE(file.Open(error)) << error;
        EXPECT_TRUE(file.Write(std::string(60, 'a'), error)) << error;
        EXPECT_FALSE(file.Write(std::string(60, 'b'), error));
        const std::string first = error;
        EXPECT_NE(first.find("File too large"), std::string::npos) << first;
        EXPECT_FALSE(file.Write("c", error));
        EXPECT_FALSE(file.Commit(error));
        EXPECT_EQ(error, first);
    }
    EXPECT_EQ(ReadBytes(folder / "package"), "previous");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);

    Tamsel::FileReplacement unopened(folder / "package");
    EXPECT_FALSE(unopened.Commit(error));
    EXPECT_EQ(ReadBytes(folder / "package"), "previous");
}

} // namespace
