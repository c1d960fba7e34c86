#include "engine/io/KeptCopy.h"

#include "tests/engine/RenameFlagsRefused.h"
#include "tests/platform/FileBytes.h"
#include "tests/platform/FileSizeLimit.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace {

namespace fs = std::filesystem;

std::set<std::string> NamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A copy the disk cannot hold (the file-size limit stands in for a full disk) leaves nothing under
// its name or a temporary one and says why; the copy made once there is room holds every byte, in
// more than one piece, and is as private as the file.
TEST(KeptCopy, ACopyCutShortLeavesNothingAndSaysWhy)
{
    TempFolder folder;
    const fs::path file = folder / "my.coc";
    std::string bytes;
    for (int i = 0; bytes.size() < 200000; ++i)
        bytes += std::to_string(i) + ',';
    WriteBytes(file, bytes);
    fs::permissions(file, fs::perms(0600));
    {
        FileSizeLimit fullDisk(bytes.size() / 2);
        const Tamsel::SKeptCopy cut = Tamsel::KeepCopyBeside(file, ".refused");
        EXPECT_FALSE(cut.Kept());
        EXPECT_EQ(cut.error, "cannot write " + (folder / "my.coc.refused").string() + ": File too large");
    }
    EXPECT_EQ(NamesIn(folder.Path()), std::set<std::string>{"my.coc"});

    const Tamsel::SKeptCopy kept = Tamsel::KeepCopyBeside(file, ".refused");
    ASSERT_TRUE(kept.Kept()) << kept.error;
    EXPECT_EQ(kept.path, folder / "my.coc.refused");
    EXPECT_EQ(ReadBytes(kept.path), bytes);
    EXPECT_EQ(fs::status(kept.path).permissions(), fs::perms(0600));
    EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"my.coc", "my.coc.refused"}));
}

// A file system that refuses the no-replace rename's flag (an NFS client, a FUSE file system
// without it) still gets the copy, however it answers the steps that stand in for the flag, and a
// copy kept before keeps its name: nothing else is left in the folder.
TEST(KeptCopy, IsMadeWhereTheFileSystemRefusesTheNoReplaceFlag)
{
    using EAlso = RenameFlagsRefused::EAlso;
    for (const EAlso also : {EAlso::Nothing, EAlso::LinksRefused, EAlso::UnlinkRepliesLost}) {
        SCOPED_TRACE(RenameFlagsRefused::Name(also));
        TempFolder folder;
        const fs::path file = folder / "my.coc";
        WriteBytes(file, "the player's settings");
        WriteBytes(folder / "my.coc.refused", "a copy kept before");
        const RenameFlagsRefused refusal(also);

        const Tamsel::SKeptCopy kept = Tamsel::KeepCopyBeside(file, ".refused");
        EXPECT_TRUE(kept.Kept()) << kept.error;
        EXPECT_EQ(kept.path, folder / "my.coc.refused.2");
        EXPECT_EQ(ReadBytes(kept.path), "the player's settings");
        EXPECT_EQ(ReadBytes(folder / "my.coc.refused"), "a copy kept before");
        EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"my.coc", "my.coc.refused", "my.coc.refused.2"}));
        EXPECT_EQ(refusal.Refused(), 1);
    }
}

} // namespace
