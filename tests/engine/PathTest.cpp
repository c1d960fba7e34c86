#include "engine/core/Exception.h"
#include "engine/io/FileManager.h"
#include "engine/io/Path.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tamsel;

TEST(Path, PartsOfFilePaths)
{
    const struct {
        const char* text;
        const char* string;
        const char* directory;
        const char* fileName;
        const char* extension;
        const char* baseName;
        const char* root;
    } cases[] = {
        {"C:\\Games\\x.txt", "C:/Games/x.txt", "C:/Games/", "x.txt", "txt", "x", "C:/"},
        {"C:/Games/README", "C:/Games/README", "C:/Games/", "README", "", "README", "C:/"},
        {"/usr/share/a.b.png", "/usr/share/a.b.png", "/usr/share/", "a.b.png", "png", "a.b", "/"},
        {"//var///log\\x", "/var/log/x", "/var/log/", "x", "", "x", "/"},
        {"/x", "/x", "/", "x", "", "x", "/"},
    };
    for (const auto& c : cases) {
        const Path path(c.text, false);
        EXPECT_EQ(path.ToString(), c.string) << c.text;
        EXPECT_EQ(path.GetDirectory(), c.directory) << c.text;
        EXPECT_EQ(path.GetFileName(), c.fileName) << c.text;
        EXPECT_EQ(path.GetExtension(), c.extension) << c.text;
        EXPECT_EQ(path.GetBaseName(), c.baseName) << c.text;
        EXPECT_EQ(path.GetRoot(), c.root) << c.text;
    }
}

TEST(Path, RelativeTextsResolveAgainstTheCurrentDirectory)
{
    const String current = FileManager::GetInstance().GetCurrentDir();
    EXPECT_EQ(Path().ToString(), current);
    EXPECT_EQ(Path("a/../b/", true).ToString(), current + "b/");
    EXPECT_EQ(Path("./x/y.txt", false).GetRelativeToCurrentDir(), "x/y.txt");

    Path drive("D:/w/", true);
    EXPECT_EQ(drive.Append("../../../b", true, true), "D:/b/");
    Path root("/", true);
    EXPECT_EQ(root.ToString(), "/");
    EXPECT_EQ(root.Append("../etc", true, true), "/etc/");
    EXPECT_EQ(root.GetAppended("chs/x.png", true, false), "/etc/chs/");
    EXPECT_EQ(root.ToString(), "/etc/");
}

TEST(Path, MisuseThrowsWithItsMessage)
{
    Path file("/data/x.png", false);
    try {
        file.Append("y", false, true);
        FAIL();
    } catch (const PathSyntaxException& error) {
        EXPECT_EQ(error.message(), "The current Path is not a directory nor filename as you required!!");
    }
    Path directory("/data/", true);
    try {
        directory.Append("/abs", false, true);
        FAIL();
    } catch (const InvalidArgumentException& error) {
        EXPECT_EQ(error.message(), "Wrong parameter for the current Path type!");
    }
    try {
        directory.GetFileName();
        FAIL();
    } catch (const PathSyntaxException& error) {
        EXPECT_EQ(error.message(), "The current Path is a directory nor filename as you required!");
    }
    EXPECT_THROW(directory.SetExtension("png"), PathSyntaxException);
    EXPECT_THROW(file.GetRelativePath("/data/y"), PathSyntaxException);

    file.SetExtension("bmp");
    EXPECT_EQ(file.ToString(), "/data/x.bmp");
    Path bare("/data/README", false);
    bare.SetExtension("md");
    EXPECT_EQ(bare.GetFileName(), "README.md");
}

TEST(Path, StaticHelpers)
{
    EXPECT_EQ(Path::NormalizeSeparators("a\\\\b//c", '/'), "a/b/c");
    EXPECT_EQ(Path::NormalizeSeparators("a/b//c", '\\'), "a\\b\\c");

    StringVector pieces;
    EXPECT_EQ(Path::SplitComponents(pieces, "./a\\.\\..//b/c.txt", true), 4u);
    EXPECT_EQ(pieces, StringVector({"a", "..", "b", "c.txt"}));
    EXPECT_EQ(Path::SplitComponents(pieces, "a/b", false), 1u);

    EXPECT_EQ(Path::JoinComponents({"/", "usr", "x"}, true, true), "/usr/x/");
    EXPECT_EQ(Path::JoinComponents({"/", "usr", "x"}, false, false), "/usr");
    EXPECT_EQ(Path::JoinComponents({}, true, true), "./");

    EXPECT_EQ(Path::MakeRelative("C:/a/b/c.txt", "C:/a/d"), "../b/c.txt");
    EXPECT_EQ(Path::MakeRelative("C:/a", "D:/a"), "C:/a");
    EXPECT_EQ(Path::MakeRelative("/a/b", "/a/b/"), "./");
    EXPECT_EQ(Path::MakeRelative("/home/u/data/x.png", "/home/u/logs/"), "../data/x.png");
    EXPECT_EQ(Path("/home/u/", true).GetRelativePath("\\home\\u\\a\\b"), "a/b");

    for (auto absolute : {"/x", "\\x", "C:", "c:/x"})
        EXPECT_TRUE(Path::IsAbsolute(absolute)) << absolute;
    for (auto relative : {"", "x", "./x", "x/y:"})
        EXPECT_FALSE(Path::IsAbsolute(relative)) << relative;
}

TEST(Path, ShortStringKeepsFirstAndLast)
{
    const Path path("/home/someone/projects/quillfern/data/chs/home.png", false);
    EXPECT_EQ(path.GetShortString(100), path.ToString());
    EXPECT_EQ(path.GetShortString(20), "/home/.../home.png");
    EXPECT_EQ(path.GetShortString(25), "/home/someone/.../home.png");
    EXPECT_EQ(path.GetShortString(1), "/.../home.png");
    EXPECT_EQ(Path("C:/Games/Some/Long/Dir/", true).GetShortString(8), "C:/.../Dir/");
    EXPECT_EQ(Path("/ab", false).GetShortString(1), "/ab");
}

TEST(Path, TempFileNamesAreFreshNamesInTheDirectory)
{
    ScratchFolder folder;
    const Path directory(folder.Dir().c_str(), true);
    const String name = directory.MakeTempFileName();
    ASSERT_EQ(name.rfind(folder.Dir().c_str(), 0), 0u);
    const String leaf = name.substr(folder.Dir().size());
    EXPECT_GE(leaf.size(), 3u + 4u);
    EXPECT_LE(leaf.size(), 8u + 4u);
    EXPECT_EQ(leaf.substr(leaf.size() - 4), ".tmp");
    EXPECT_FALSE(std::filesystem::exists(name.c_str()));
    EXPECT_EQ(Path((folder / "file.txt").c_str(), false).MakeTempFileName().rfind(folder.Dir().c_str(), 0), 0u);
}
