#include "engine/core/Exception.h"
#include "engine/io/DataStreamOS.h"
#include "engine/io/FileManager.h"
#include "engine/io/OSFileSystem.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Tamsel;

namespace {

String S(const std::string& text) { return String(text.data(), text.size()); }

std::string Int32Bytes(std::int32_t value)
{
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// Makes a folder the process's current directory for the scope.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~InFolder()
    {
        std::error_code ignored;
        std::filesystem::current_path(m_previous, ignored);
    }

private:
    std::filesystem::path m_previous;
};

} // namespace

TEST(DataStreamOS, EveryScalarWidthAndStringsRoundTrip)
{
    ScratchFolder folder;
    const String file = S(folder / "values.bin");
    const String withZeros("a\0b\0", 4);
    const WString wide(u"x\0\u4E2D", 3);
    {
        DataOutStreamOS out;
        ASSERT_TRUE(out.Open(file));
        out << true << 2.5 << 1.25f << std::int32_t{-7} << std::int16_t{-2} << 'c' << std::uint32_t{0xDEADBEEF}
            << std::uint16_t{0xBEEF} << std::uint8_t{0xAB} << withZeros << wide << String();
        EXPECT_EQ(out.Tell(), 1 + 8 + 4 + 4 + 2 + 1 + 4 + 2 + 1 + (4 + 4) + (4 + 6) + 4);
    }
    EXPECT_EQ(ScratchFolder::Read(file.c_str()).substr(45), std::string(4, '\0'));

    DataInStreamOS in;
    ASSERT_TRUE(in.Open(file));
    EXPECT_EQ(in.GetSize(), 49);
    bool flag = false;
    double d = 0;
    float f = 0;
    std::int32_t i32 = 0;
    std::int16_t i16 = 0;
    char c = 0;
    std::uint32_t u32 = 0;
    std::uint16_t u16 = 0;
    std::uint8_t u8 = 0;
    String narrow = "old";
    WString wideBack;
    String empty = "old";
    in >> flag >> d >> f >> i32 >> i16 >> c >> u32 >> u16 >> u8 >> narrow >> wideBack >> empty;
    EXPECT_TRUE(flag);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(f, 1.25f);
    EXPECT_EQ(i32, -7);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(c, 'c');
    EXPECT_EQ(u32, 0xDEADBEEFu);
    EXPECT_EQ(u16, 0xBEEF);
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(narrow, withZeros);
    EXPECT_EQ(wideBack, wide);
    EXPECT_TRUE(empty.empty());
    EXPECT_FALSE(in.IsEof());
    char extra;
    EXPECT_EQ(in.Read(&extra, 1), 0);
    EXPECT_TRUE(in.IsEof());
}

TEST(DataStreamOS, HostileStringLengthsThrowBeforeAllocating)
{
    ScratchFolder folder;
    const struct {
        std::string bytes;
        bool wide;
    } cases[] = {
        {Int32Bytes(-1), false},
        {Int32Bytes(0x7FFFFFFF) + "abc", false},
        {Int32Bytes(5) + "abcd", false},
        {Int32Bytes(0x40000000), true},
        {Int32Bytes(3) + "abcde", true},
    };
    for (const auto& c : cases) {
        folder.Write("bad.bin", c.bytes);
        DataInStreamOS in;
        ASSERT_TRUE(in.Open(S(folder / "bad.bin")));
        String narrow = "kept";
        WString wide;
        try {
            if (c.wide)
                in >> wide;
            else
                in >> narrow;
            ADD_FAILURE() << "no exception for a length of " << c.bytes.size() << " bytes";
        } catch (const DataFormatException& error) {
            EXPECT_EQ(error.message(), "Data file format is wrong!");
        }
        EXPECT_EQ(narrow, "kept");
    }
}

TEST(DataStreamOS, AnyNonZeroByteReadsAsTrue)
{
    ScratchFolder folder;
    folder.Write("flags.bin", std::string("\x02\x00\xFF", 3));
    DataInStreamOS in;
    ASSERT_TRUE(in.Open(S(folder / "flags.bin")));
    bool flags[4] = {false, true, false, true};
    in >> flags[0] >> flags[1] >> flags[2] >> flags[3];
    EXPECT_TRUE(flags[0]);
    EXPECT_FALSE(flags[1]);
    EXPECT_TRUE(flags[2]);
    EXPECT_TRUE(flags[3]); // nothing left: kept
}

TEST(DataStreamOS, OpeningAndSeeking)
{
    ScratchFolder folder;
    DataInStreamOS in;
    EXPECT_FALSE(in.Open(S(folder / "missing")));
    EXPECT_FALSE(in.Open(S(folder.Dir())));
    folder.Write("f", "0123456789");
    ASSERT_TRUE(in.Open(S(folder / "f")));
    EXPECT_TRUE(in.Seek(-2, 2));
    char two[2];
    EXPECT_EQ(in.Read(two, 2), 2);
    EXPECT_EQ(std::string(two, 2), "89");
    EXPECT_TRUE(in.Seek(3, 0));
    EXPECT_TRUE(in.Seek(1, 1));
    EXPECT_EQ(in.Tell(), 4);
    EXPECT_FALSE(in.Seek(0, 3));
    in.Close();
    EXPECT_EQ(in.GetSize(), 0);
    EXPECT_EQ(in.Read(two, 2), 0);
}

TEST(OSFileSystem, OpenUsesTheRootPathForRelativeNamesOnly)
{
    ScratchFolder folder;
    folder.Write("data/DataTable.json", "{}");
    OSFileSystem files;
    EXPECT_FALSE(files.OpenRead("DataTable.json"));
    files.SetRootPath(S(folder / "data/"));
    EXPECT_TRUE(files.OpenRead("DataTable.json"));
    EXPECT_TRUE(files.OpenRead(S(folder / "data/DataTable.json")));

    const FileInfo info = files.GetFileInfo("DataTable.json");
    EXPECT_EQ(info.baseName, "DataTable");
    EXPECT_EQ(info.extension, "json");
    EXPECT_EQ(info.directory, S(folder / "data/"));
    EXPECT_EQ(info.size, 2u);
    EXPECT_EQ(info.altSize, 2u);
    EXPECT_EQ(files.GetFileInfo("missing").size, 0u);

    auto out = files.OpenWrite("DataTable.json");
    ASSERT_TRUE(out);
    out.Release();
    EXPECT_EQ(ScratchFolder::Read(folder / "data/DataTable.json"), "");
}

TEST(OSFileSystem, DirectoriesAndListing)
{
    ScratchFolder folder;
    OSFileSystem files;
    const String passed = S(folder / "screenshots/passed/");
    EXPECT_TRUE(files.CreateDirectory(passed, true));
    EXPECT_FALSE(files.CreateDirectory(passed, true));
    EXPECT_TRUE(files.IsDirectory(passed));
    try {
        files.IsDirectory(S(folder / "nothing"));
        FAIL();
    } catch (const FileExistsException& error) {
        EXPECT_EQ(error.message(), "Not exist!");
    }

    folder.Write("screenshots/passed/b.png", "b");
    folder.Write("screenshots/passed/a.PNG", "a");
    folder.Write("screenshots/passed/c.txt", "c");
    folder.Write("screenshots/passed/deep/d.png", "d");
    folder.Write("screenshots/README", "r");

    StringVector list{"kept\\name"};
    EXPECT_TRUE(files.ListFiles("*.png", list, passed, false));
    EXPECT_EQ(list, StringVector({"kept/name", passed + "a.PNG", passed + "b.png"}));

    list.clear();
    const String root = S(folder / "screenshots");
    EXPECT_TRUE(files.ListFiles("*.*", list, root, true));
    EXPECT_EQ(list, StringVector({root + "/README", root + "/passed/a.PNG", root + "/passed/b.png",
                                  root + "/passed/c.txt", root + "/passed/deep/d.png"}));
    EXPECT_FALSE(files.ListFiles("*.*", list, S(folder / "nothing"), true)); // even with a filled list

    EXPECT_FALSE(files.RemoveDirectory(root, false));
    std::filesystem::permissions(folder / "screenshots/passed/c.txt", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_TRUE(files.RemoveDirectory(root, true));
    EXPECT_FALSE(files.Exists(root));
}

TEST(OSFileSystem, DeleteRenameCopyMove)
{
    ScratchFolder folder;
    OSFileSystem files;
    const std::string readOnly = folder / "ro.txt";
    folder.Write("ro.txt", "x");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    EXPECT_FALSE(files.Delete(S(readOnly), false));
    EXPECT_TRUE(files.Exists(S(readOnly)));
    EXPECT_TRUE(files.Delete(S(readOnly), true));
    EXPECT_FALSE(files.Delete(S(readOnly), true));

    folder.Write("a", "aaa");
    folder.Write("b", "bbb");
    EXPECT_FALSE(files.Rename(S(folder / "a"), S(folder / "b"), true));
    EXPECT_EQ(ScratchFolder::Read(folder / "b"), "bbb");
    EXPECT_TRUE(files.Rename(S(folder / "a"), S(folder / "c"), false));
    EXPECT_FALSE(files.Rename(S(folder / "a"), S(folder / "d"), false));

    EXPECT_FALSE(files.Copy(S(folder / "c"), S(folder / "b")));
    EXPECT_EQ(ScratchFolder::Read(folder / "b"), "bbb");
    const std::string big(25000, 'z');
    folder.Write("big", big);
    EXPECT_TRUE(files.Copy(S(folder / "big"), S(folder / "big2")));
    EXPECT_EQ(ScratchFolder::Read(folder / "big2"), big);
    EXPECT_TRUE(files.Move(S(folder / "c"), S(folder / "moved"), false));
    EXPECT_FALSE(files.Exists(S(folder / "c")));
    EXPECT_EQ(ScratchFolder::Read(folder / "moved"), "aaa");
}

// Files of the same names in the current directory must not be tested, replaced or deleted in
// place of those under the root path.
TEST(OSFileSystem, CopyAndMoveWorkOnTheNamesUnderTheRootPath)
{
    ScratchFolder folder;
    for (const char* name : {"src.txt", "dst.txt", "m.txt"})
        folder.Write(std::string("current/") + name, "unrelated");
    folder.Write("root/src.txt", "source");
    folder.Write("root/dst.txt", "kept");
    folder.Write("root/m.txt", "to move");
    const InFolder current(folder / "current");
    OSFileSystem files;
    files.SetRootPath(S(folder / "root/"));

    EXPECT_FALSE(files.Copy("src.txt", "dst.txt"));
    EXPECT_EQ(ScratchFolder::Read(folder / "root/dst.txt"), "kept");
    EXPECT_TRUE(files.Copy("src.txt", "copy.txt"));
    EXPECT_EQ(ScratchFolder::Read(folder / "root/copy.txt"), "source");

    EXPECT_TRUE(files.Move("m.txt", "moved.txt", false));
    EXPECT_EQ(ScratchFolder::Read(folder / "root/moved.txt"), "to move");
    EXPECT_FALSE(std::filesystem::exists(folder / "root/m.txt"));
    for (const char* name : {"src.txt", "dst.txt", "m.txt"})
        EXPECT_EQ(ScratchFolder::Read(folder / (std::string("current/") + name)), "unrelated") << name;
    EXPECT_FALSE(std::filesystem::exists(folder / "current/copy.txt"));
}

TEST(FileManager, KnowsWhereTheProgramRuns)
{
    FileManager& manager = FileManager::GetInstance();
    EXPECT_EQ(&manager, &FileManager::GetInstance());
    EXPECT_EQ(manager.GetCurrentDir().back(), '/');
    EXPECT_EQ(manager.GetCurrentDir(), S(std::filesystem::current_path().string() + "/"));
    EXPECT_EQ(manager.GetExePath().substr(manager.GetExePath().rfind('/') + 1), "test_engine");
    EXPECT_EQ(manager.GetExeDir() + "test_engine", manager.GetExePath());

    EXPECT_EQ(&manager.GetFileSystem(), &manager.GetOSFileSystem());
    OSFileSystem other;
    manager.SetFileSystem(&other);
    EXPECT_EQ(&manager.GetFileSystem(), &other);
    manager.SetFileSystem(nullptr);
    EXPECT_EQ(&manager.GetFileSystem(), &manager.GetOSFileSystem());

    const String before = manager.GetDataRoot();
    manager.SetDataRoot("./data/");
    EXPECT_EQ(manager.GetDataRoot(), "./data/");
    manager.SetDataRoot(before);
}
