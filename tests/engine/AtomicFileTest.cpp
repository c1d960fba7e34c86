#include "engine/io/AtomicFile.h"

#include "tests/engine/RenameFlagsRefused.h"
#include "tests/platform/FileBytes.h"
#include "tests/platform/FileSizeLimit.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::size_t EntriesIn(const std::filesystem::path& folder)
{
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

// The temporary files of one replacement beside its target.
std::vector<fs::path> TemporariesOf(const fs::path& target)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(target.parent_path()))
        if (entry.path().filename().string().starts_with(target.filename().string() + ".tmp"))
            found.push_back(entry.path());
    return found;
}

fs::perms Permissions(const fs::path& file)
{
    return fs::status(file).permissions();
}

TEST(AtomicFile, WritesNewFileAndLeavesNothingElse)
{
    TempFolder folder;
    std::string error;
    ASSERT_TRUE(Tamsel::WriteFileAtomically(folder / "a.bin", std::string("x\0y\r\n", 5), error))
        << error;
    EXPECT_EQ(ReadBytes(folder / "a.bin"), std::string("x\0y\r\n", 5));
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
    // A new file is made as any other: its mode is what the process's umask leaves.
    const mode_t umask = ::umask(0);
    ::umask(umask);
    EXPECT_EQ(Permissions(folder / "a.bin"), fs::perms(0666 & ~umask));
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

TEST(AtomicFile, ALinkToAFileThatDoesNotExistYetMakesTheFileAndStays)
{
    TempFolder folder;
    fs::create_directory(folder / "sub");
    fs::create_symlink("real", folder / "sub" / "link");                // relative to the link's folder
    fs::create_symlink(folder / "sub" / "link", folder / "outer");      // a link to that link
    fs::create_symlink(folder / "sub" / "absolute", folder / "direct");

    std::string error;
    ASSERT_TRUE(Tamsel::WriteFileAtomically(folder / "outer", "through two", error)) << error;
    ASSERT_TRUE(Tamsel::WriteFileAtomically(folder / "direct", "through one", error)) << error;
    EXPECT_TRUE(fs::is_symlink(folder / "outer"));
    EXPECT_TRUE(fs::is_symlink(folder / "sub" / "link"));
    EXPECT_TRUE(fs::is_symlink(folder / "direct"));
    EXPECT_EQ(ReadBytes(folder / "sub" / "real"), "through two");
    EXPECT_EQ(ReadBytes(folder / "sub" / "absolute"), "through one");

    fs::create_symlink("loop", folder / "loop");
    EXPECT_FALSE(Tamsel::WriteFileAtomically(folder / "loop", "x", error));
    EXPECT_NE(error.find("loop"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_symlink(folder / "loop"));
}

// The new content of a private file is never in a file that others may read.
TEST(AtomicFile, TheTemporaryFileHasTheTargetsModeBeforeItHoldsAByte)
{
    TempFolder folder;
    WriteBytes(folder / "accounts.txt", "old");
    fs::permissions(folder / "accounts.txt", fs::perms(0600));
    std::string error;
    Tamsel::FileReplacement file(folder / "accounts.txt");
    ASSERT_TRUE(file.Open(error)) << error;
    const auto temporaries = TemporariesOf(folder / "accounts.txt");
    ASSERT_EQ(temporaries.size(), 1u);
    EXPECT_EQ(Permissions(temporaries.front()), fs::perms(0600));
    ASSERT_TRUE(file.Write("secret", error) && file.Commit(error)) << error;
    EXPECT_EQ(Permissions(folder / "accounts.txt"), fs::perms(0600));
}

// A file made where none is never takes the place of one that came under its name meanwhile: its
// bytes go nowhere and the other file's stay. So it is too where the file system refuses the
// no-replace rename's flag and the file is linked into place instead, or put in place without a
// link where links are refused too.
TEST(AtomicFile, ANewFileOnlyLeavesAFileThatCameMeanwhile)
{
    using EAlso = RenameFlagsRefused::EAlso;
    for (const std::optional<EAlso> flagRefused : {std::optional<EAlso>(), std::optional(EAlso::Nothing),
                                                   std::optional(EAlso::LinksRefused)}) {
        SCOPED_TRACE(flagRefused ? RenameFlagsRefused::Name(*flagRefused) : "the flag known");
        TempFolder folder;
        const fs::path target = folder / "copy";
        std::optional<RenameFlagsRefused> refusal;
        if (flagRefused)
            refusal.emplace(*flagRefused);
        std::string error;
        {
            Tamsel::FileReplacement file(target, Tamsel::FileReplacement::SNewFileOnly{0600});
            ASSERT_TRUE(file.Open(error)) << error;
            ASSERT_TRUE(file.Write("new", error)) << error;
            WriteBytes(target, "came meanwhile");
            EXPECT_FALSE(file.Commit(error));
        }
        EXPECT_EQ(error, "cannot write " + target.string() + ": File exists");
        EXPECT_EQ(ReadBytes(target), "came meanwhile");
        EXPECT_EQ(EntriesIn(folder.Path()), 1u);
        if (refusal) {
            EXPECT_EQ(refusal->Refused(), 1);
        }
    }
}

// A writer killed between open and commit leaves its temporary file; the next replacement of the
// same file removes it, and only it: not a running writer's, nor a file that merely looks alike.
TEST(AtomicFile, TheNextReplacementRemovesTheTemporaryFilesOfKilledWritersOnly)
{
    TempFolder folder;
    const fs::path target = folder / "registry.ini";
    WriteBytes(target, "old");
    std::string error;
    Tamsel::FileReplacement running(target);
    ASSERT_TRUE(running.Open(error)) << error;
    const fs::path runningTemporary = TemporariesOf(target).front();

    const fs::path left = folder / "registry.ini.tmp0";
    const fs::path leftBig = folder / "registry.ini.tmp999999999";
    const fs::path leftNamed = folder / "registry.ini.tmp12345";
    const std::vector<fs::path> notOurs = {
        folder / "registry.ini.tmp", folder / "registry.ini.tmp01", folder / "registry.ini.tmp12x",
        folder / "registry.ini.tmp1000000000", folder / "registry.ini.tmp-1", folder / "other.ini.tmp5",
        folder / "xregistry.ini.tmp5",
    };
    for (const fs::path& file : {left, leftBig})
        WriteBytes(file, "half");
    fs::create_symlink(target, leftNamed); // a link under the name is no temporary file
    for (const fs::path& file : notOurs)
        WriteBytes(file, "someone else's");

    ASSERT_TRUE(Tamsel::WriteFileAtomically(target, "new", error)) << error;
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_FALSE(fs::exists(left));
    EXPECT_FALSE(fs::exists(leftBig));
    EXPECT_TRUE(fs::is_symlink(leftNamed));
    for (const fs::path& file : notOurs)
        EXPECT_TRUE(fs::exists(file)) << file;

    ASSERT_TRUE(fs::exists(runningTemporary));
    ASSERT_TRUE(running.Write("last", error) && running.Commit(error)) << error;
    EXPECT_EQ(ReadBytes(target), "last");
}

// Runs `write` as a user other than root, whose permission checks a file's mode does not bypass:
// as root, on a thread whose file-system identity is "nobody" (the identity ends with the thread).
// False when root cannot take another identity (no CAP_SETUID).
bool AsAUserOtherThanRoot(const std::function<void()>& write)
{
    if (::geteuid() != 0) {
        write();
        return true;
    }
    constexpr uid_t kNobody = 65534;
    bool changed = false;
    std::thread([&] {
        ::setfsgid(kNobody);
        ::setfsuid(kNobody);
        changed = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == kNobody;
        if (changed)
            write();
    }).join();
    return changed;
}

TEST(AtomicFile, AFileItsUserMayNotWriteIsRefusedWithTheCause)
{
    TempFolder folder;
    const fs::path target = folder / "read-only.ini";
    WriteBytes(target, "previous");
    fs::permissions(target, fs::perms(0444));
    // Anyone may make files in the folder: only the file's own mode forbids the write.
    fs::permissions(folder.Path(), fs::perms(0777));
    std::string error;
    bool written = true;
    if (!AsAUserOtherThanRoot([&] { written = Tamsel::WriteFileAtomically(target, "new", error); }))
        GTEST_SKIP() << "root cannot take another identity here";
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "cannot open " + target.string() + ": Permission denied");
    EXPECT_EQ(ReadBytes(target), "previous");
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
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
