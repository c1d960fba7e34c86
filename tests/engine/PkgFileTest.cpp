#include "engine/codec/CompactTime.h"
#include "engine/core/Exception.h"
#include "engine/io/PkgFile.h"
#include "engine/io/PkgFileSystem.h"
#include "engine/log/MemoryLogListener.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Tamsel;

namespace {

String S(const std::string& text) { return String(text.data(), text.size()); }

struct RawEntry {
    std::string path;
    std::string data;
    std::int64_t sizeOverride = -1; // a size or offset that lies, for damaged tables
    std::int64_t offsetOverride = -1;
};

void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) { std::memcpy(&bytes[at], &value, 4); }

std::uint32_t GetU32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value;
    std::memcpy(&value, &bytes[at], 4);
    return value;
}

constexpr std::int64_t kOwnCount = std::numeric_limits<std::int64_t>::min();

// A package laid out by hand, so that damaged ones can be made too.
std::string BuildPackage(const std::vector<RawEntry>& entries, const char* version = "1.01",
                         const char* magic = "UPkg", std::int32_t packTime = 77, std::int64_t countOverride = kOwnCount)
{
    const bool v101 = std::strcmp(version, "1.01") == 0;
    const std::size_t tableStart = v101 ? 280 : 24;
    std::string bytes(tableStart + 272 * entries.size(), '\0');
    std::memcpy(&bytes[4], magic, std::strlen(magic));
    std::memcpy(&bytes[12], version, std::strlen(version));
    if (v101)
        PutU32(bytes, 20, static_cast<std::uint32_t>(packTime));
    PutU32(bytes, tableStart - 4, static_cast<std::uint32_t>(countOverride != kOwnCount ? countOverride : entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t record = tableStart + 272 * i;
        std::memcpy(&bytes[record], entries[i].path.data(), std::min<std::size_t>(entries[i].path.size(), 259));
        const std::size_t offset = bytes.size();
        bytes += entries[i].data;
        PutU32(bytes, record + 260,
               static_cast<std::uint32_t>(entries[i].sizeOverride >= 0 ? entries[i].sizeOverride
                                                                       : entries[i].data.size()));
        PutU32(bytes, record + 268,
               static_cast<std::uint32_t>(entries[i].offsetOverride >= 0 ? entries[i].offsetOverride : offset));
    }
    return bytes;
}

std::string ReadAll(IDataInStream& stream)
{
    std::string bytes(static_cast<std::size_t>(stream.GetSize()), '\0');
    bytes.resize(static_cast<std::size_t>(stream.Read(bytes.data(), stream.GetSize())));
    return bytes;
}

std::string LoadError(const std::string& packageBytes)
{
    ScratchFolder folder;
    folder.Write("bad.pkg", packageBytes);
    PkgFile package;
    try {
        package.Load(S(folder / "bad.pkg"));
    } catch (const DataFormatException& error) {
        EXPECT_FALSE(package.IsLoaded());
        std::string message = error.message();
        const std::size_t at = message.find(folder / "bad.pkg");
        return at == std::string::npos ? message : message.replace(at, (folder / "bad.pkg").size(), "<path>");
    }
    return "loaded";
}

} // namespace

TEST(PkgFile, PackLoadReadRoundTrip)
{
    ScratchFolder folder;
    folder.Write("src/chs/Home.png", "home-bytes");
    folder.Write("src/eng/b.bin", std::string("\0\1\2", 3));
    folder.Write("src/README", "");
    folder.Write("src/a.bak", "excluded by pattern");
    folder.Write("src/skip/x.txt", "excluded folder");
    folder.Write("src/DataTable.json", "{}");
    const std::string output = folder / "out/data.pkg";
    std::filesystem::create_directories(folder / "out");

    const std::int32_t before = CompactTime::Now().GetValue();
    ASSERT_TRUE(PkgFile::Pack(S(folder / "src/"), S(output), {"skip/"}, {"*.bak"}));
    const std::string bytes = ScratchFolder::Read(output);

    // Header, table order (letter case ignored) and offsets without gaps.
    EXPECT_EQ(bytes.substr(4, 5), std::string("UPkg\0", 5));
    EXPECT_EQ(bytes.substr(12, 5), std::string("1.01\0", 5));
    EXPECT_GE(static_cast<std::int32_t>(GetU32(bytes, 20)), before);
    ASSERT_EQ(GetU32(bytes, 276), 4u);
    const std::vector<std::string> order{"chs/Home.png", "DataTable.json", "eng/b.bin", "README"};
    std::uint32_t expectedOffset = 272 * 4 + 353;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::size_t record = 280 + 272 * i;
        EXPECT_EQ(std::string(bytes.c_str() + record), order[i]);
        EXPECT_EQ(GetU32(bytes, record + 268), expectedOffset) << order[i];
        expectedOffset += GetU32(bytes, record + 260);
    }
    EXPECT_EQ(bytes.size(), expectedOffset);
    EXPECT_EQ(bytes.substr(280 + 272 * 4, 73), std::string(73, '\0'));

    PkgFile package;
    ASSERT_TRUE(package.Load(S(output)));
    EXPECT_FLOAT_EQ(package.GetVersion(), 1.01f);
    EXPECT_EQ(package.GetPackTime(), static_cast<std::int32_t>(GetU32(bytes, 20)));
    SFATItem* home = package.FindEntry("CHS/HOME.PNG");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->directory, "chs/");
    EXPECT_EQ(home->fileName, "Home.png");
    char buffer[100];
    EXPECT_EQ(package.ReadEntry(home, buffer, 100), 10u);
    EXPECT_EQ(std::string(buffer, 10), "home-bytes");
    EXPECT_TRUE(package.IsEntryEof(home));
    EXPECT_EQ(package.ReadEntry(home, buffer, 100), 0u);
    EXPECT_EQ(package.FindEntry("./chs/home.png"), nullptr);
    EXPECT_EQ(package.FindEntry("chs\\home.png"), nullptr);
    EXPECT_EQ(package.FindEntry("skip/x.txt"), nullptr);
}

TEST(PkgFile, PackEdgeCases)
{
    ScratchFolder folder;
    const std::string exact = std::string(200, 'd') + "/" + std::string(58, 'f');
    const std::string longer = std::string(200, 'd') + "/" + std::string(70, 'g');
    folder.Write("src/" + exact, "exact");
    folder.Write("src/" + longer, "longer");
    folder.Write("src/same.TXT", "upper");
    folder.Write("src/same.txt", "lower");
    folder.Write("src/data.pkg", "an old package in the folder");
    const std::string output = folder / "src/data.pkg";
    ASSERT_TRUE(PkgFile::Pack(S(folder / "src"), S(output), {}, {}));

    PkgFile package;
    ASSERT_TRUE(package.Load(S(output)));
    EXPECT_EQ(package.GetEntries().size(), 3u); // same.TXT and same.txt are one entry
    EXPECT_NE(package.FindEntry(S(exact)), nullptr);
    EXPECT_NE(package.FindEntry(S(longer.substr(0, 259))), nullptr);
    EXPECT_EQ(package.FindEntry("data.pkg"), nullptr);

    // Nothing left after the exclusions: no output at all.
    folder.Write("only/a.bak", "x");
    EXPECT_FALSE(PkgFile::Pack(S(folder / "only/"), S(folder / "none.pkg"), {}, {"*.bak"}));
    EXPECT_FALSE(std::filesystem::exists(folder / "none.pkg"));
    EXPECT_FALSE(PkgFile::Pack(S(folder / "missing/"), S(folder / "none.pkg"), {}, {}));

    ScopedLogCapture capture;
    EXPECT_FALSE(PkgFile::Pack(S(folder / "only/"), S(folder / "no/such/dir.pkg"), {}, {}));
    EXPECT_TRUE(capture.Contains("File open failed: " + folder / "no/such/dir.pkg"));
}

TEST(PkgFile, MalformedPackagesFailWithTheirMessages)
{
    const std::vector<RawEntry> one{{"a.txt", "abc"}};
    EXPECT_EQ(LoadError(BuildPackage(one, "1.01", "upkg")), "[PkgFile::Load] Wrong file format : <path>");
    EXPECT_EQ(LoadError("UPkg"), "[PkgFile::Load] Wrong file format : <path>");
    EXPECT_EQ(LoadError(BuildPackage(one, "1.02")),
              "[PkgFile::Load] Unsupported version, File : <path> , Version : 1.02");
    EXPECT_EQ(LoadError(BuildPackage(one, "1.01", "UPkg", 1, 0)), "[PkgFile::Load] No content in file : <path>");
    EXPECT_EQ(LoadError(BuildPackage(one, "1.01", "UPkg", 1, -5)), "[PkgFile::Load] No content in file : <path>");
    // A count far beyond the file is refused before the table is read.
    EXPECT_EQ(LoadError(BuildPackage(one, "1.01", "UPkg", 1, 0x7FFFFFFF)), "[PkgFile::Load] Truncated file : <path>");
    EXPECT_EQ(LoadError(BuildPackage(one).substr(0, 300)), "[PkgFile::Load] Truncated file : <path>");
    EXPECT_EQ(LoadError(BuildPackage(one).substr(0, 100)), "[PkgFile::Load] Truncated file : <path>");
    EXPECT_EQ(LoadError(BuildPackage({{"a.txt", "abc", 4}})),
              "[PkgFile::Load] Bad entry in file : <path> , Entry : a.txt");
    EXPECT_EQ(LoadError(BuildPackage({{"a.txt", "abc", -1, 0xFFFFFFF0}})),
              "[PkgFile::Load] Bad entry in file : <path> , Entry : a.txt");

    ScratchFolder folder;
    ScopedLogCapture capture;
    PkgFile package;
    EXPECT_FALSE(package.Load(S(folder / "missing.pkg")));
    EXPECT_TRUE(capture.Contains("File open failed: " + folder / "missing.pkg"));
    EXPECT_EQ(package.Extract(S(folder.Dir())), 2);
    EXPECT_TRUE(capture.Contains("Need load a package file first."));
}

TEST(PkgFile, Version100AndDuplicatePaths)
{
    ScratchFolder folder;
    folder.Write("old.pkg", BuildPackage({{"x/One.txt", "first"}, {"X/one.TXT", "second"}}, "1.00"));
    PkgFile package;
    ASSERT_TRUE(package.Load(S(folder / "old.pkg")));
    EXPECT_EQ(package.GetPackTime(), 0);
    EXPECT_FLOAT_EQ(package.GetVersion(), 1.0f);
    ASSERT_EQ(package.GetEntries().size(), 1u);
    SFATItem* entry = package.FindEntry("x/one.txt");
    char buffer[8];
    ASSERT_EQ(package.ReadEntry(entry, buffer, 8), 5u);
    EXPECT_EQ(std::string(buffer, 5), "first");
}

TEST(PkgFile, SeekingInAnEntry)
{
    ScratchFolder folder;
    folder.Write("p.pkg", BuildPackage({{"e", "0123456789"}}));
    PkgFile package;
    ASSERT_TRUE(package.Load(S(folder / "p.pkg")));
    SFATItem* entry = package.FindEntry("e");
    EXPECT_FALSE(package.SeekEntry(entry, 10, 0));
    EXPECT_TRUE(package.SeekEntry(entry, 1, 2));
    EXPECT_EQ(package.TellEntry(entry), 9u);
    EXPECT_FALSE(package.SeekEntry(entry, 0, 2));
    EXPECT_FALSE(package.SeekEntry(entry, 10, 2));
    EXPECT_TRUE(package.SeekEntry(entry, -4, 1));
    EXPECT_EQ(package.TellEntry(entry), 5u);
    EXPECT_FALSE(package.SeekEntry(entry, -6, 1));
    EXPECT_FALSE(package.SeekEntry(entry, 0, 3));
    EXPECT_EQ(package.TellEntry(entry), 5u);
}

TEST(PkgFile, ExtractWritesTheTreeAndRefusesPathsOutsideIt)
{
    ScratchFolder folder;
    folder.Write("src/chs/home.png", "png");
    folder.Write("src/a/b/c.txt", "deep");
    folder.Write("src/empty", "");
    ASSERT_TRUE(PkgFile::Pack(S(folder / "src/"), S(folder / "p.pkg"), {}, {}));
    PkgFile package;
    ASSERT_TRUE(package.Load(S(folder / "p.pkg")));
    EXPECT_EQ(package.Extract(S(folder / "out/")), 0);
    EXPECT_EQ(ScratchFolder::Read(folder / "out/chs/home.png"), "png");
    EXPECT_EQ(ScratchFolder::Read(folder / "out/a/b/c.txt"), "deep");
    EXPECT_TRUE(std::filesystem::exists(folder / "out/empty"));

    folder.Write("evil.pkg", BuildPackage({{"../escaped.txt", "x"},
                                           {"/abs.txt", "x"},
                                           {"C:/drive.txt", "x"},
                                           {"a/../../up.txt", "x"},
                                           {"..\\back.txt", "x"},
                                           {"fine/ok.txt", "ok"}}));
    ASSERT_TRUE(package.Load(S(folder / "evil.pkg")));
    ScopedLogCapture capture;
    EXPECT_EQ(package.Extract(S(folder / "x/y/")), 1);
    EXPECT_EQ(ScratchFolder::Read(folder / "x/y/fine/ok.txt"), "ok");
    EXPECT_FALSE(std::filesystem::exists(folder / "x/escaped.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder / "x/up.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder / "x/y/C:"));
    EXPECT_TRUE(capture.Contains("../escaped.txt"));

    folder.Write("allbad.pkg", BuildPackage({{"../a", "x"}}));
    ASSERT_TRUE(package.Load(S(folder / "allbad.pkg")));
    EXPECT_EQ(package.Extract(S(folder / "z/")), 2);
}

TEST(PkgFileSystem, StreamsOverEntries)
{
    ScratchFolder folder;
    std::string strings;
    const std::string withZero("a\0b", 3);
    strings += std::string("\x03\0\0\0", 4) + withZero;
    strings += std::string("\x02\0\0\0", 4) + std::string("x\0y\0", 4);
    folder.Write("p.pkg", BuildPackage({{"chs/home.png", std::string(60, 'h')},
                                        {"strings.bin", strings},
                                        {"hostile.bin", std::string("\xFF\xFF\xFF\x7F", 4) + "abc"},
                                        {"short.bin", "ab"}}));
    PkgFileSystem files;
    ASSERT_TRUE(files.AddPackage(S(folder / "p.pkg")));
    EXPECT_FALSE(files.AddPackage(S(folder / "missing.pkg")));

    EXPECT_TRUE(files.Exists("CHS/HOME.PNG"));
    EXPECT_FALSE(files.Exists("./chs/home.png"));
    EXPECT_FALSE(files.IsDirectory("chs/home.png"));
    const FileInfo info = files.GetFileInfo("chs/home.png");
    EXPECT_EQ(info.baseName, "home");
    EXPECT_EQ(info.extension, "png");
    EXPECT_EQ(info.directory, "chs/");
    EXPECT_EQ(info.size, 60u);
    EXPECT_FALSE(files.OpenRead("nothing"));
    EXPECT_FALSE(files.OpenWrite("chs/home.png"));
    StringVector list;
    EXPECT_FALSE(files.ListFiles("*", list, "", true));

    DataInStreamPtr first = files.OpenRead("chs/home.png");
    ASSERT_TRUE(first);
    char buffer[100];
    EXPECT_EQ(first->Read(buffer, 40), 40);
    DataInStreamPtr second = files.OpenRead("CHS/home.png"); // moves the shared position back
    EXPECT_EQ(first->Tell(), 0);
    EXPECT_EQ(second->Read(buffer, 100), 60);
    EXPECT_TRUE(first->IsEof());
    EXPECT_EQ(first->Read(buffer, 1), 0);

    DataInStreamPtr text = files.OpenRead("strings.bin");
    String narrow;
    WString wide;
    *text >> narrow >> wide;
    EXPECT_EQ(narrow, S(withZero));
    EXPECT_EQ(wide, WString(u"xy"));
    try {
        *text >> narrow; // nothing left to read a length from
        FAIL();
    } catch (const DataFormatException& error) {
        EXPECT_EQ(error.message(), "invalid wstring in file!");
    }
    EXPECT_THROW(*files.OpenRead("hostile.bin") >> narrow, DataFormatException);
    std::int32_t partial = 5;
    *files.OpenRead("short.bin") >> partial;
    EXPECT_EQ(partial, 5);

    text->Close();
    EXPECT_EQ(text->Read(buffer, 1), 0);
    EXPECT_EQ(ReadAll(*files.OpenRead("short.bin")), "ab");
}

TEST(PkgFileSystem, LaterPackagesAnswerFirstAndClosingEndsStreams)
{
    ScratchFolder folder;
    folder.Write("old.pkg", BuildPackage({{"same.txt", "old"}, {"only-old.txt", "o"}}, "1.01", "UPkg", 100));
    folder.Write("new.pkg", BuildPackage({{"same.txt", "new"}}, "1.01", "UPkg", 200));
    DataInStreamPtr survivor;
    {
        PkgFileSystem files;
        ASSERT_TRUE(files.AddPackage(S(folder / "old.pkg")));
        ASSERT_TRUE(files.AddPackage(S(folder / "new.pkg")));
        EXPECT_EQ(ReadAll(*files.OpenRead("same.txt")), "new");
        EXPECT_EQ(ReadAll(*files.OpenRead("only-old.txt")), "o");
        survivor = files.OpenRead("same.txt");
    }
    char buffer[4];
    EXPECT_EQ(survivor->Read(buffer, 4), 0);
    EXPECT_TRUE(survivor->IsEof());
    EXPECT_EQ(survivor->GetSize(), 0);
    EXPECT_FALSE(survivor->Seek(0, 0));
}

TEST(PkgFile, SafeEntryPaths)
{
    for (auto safe : {"a", "chs/home.png", "a/b/c", "x..y/z", "..a"})
        EXPECT_TRUE(PkgFile::IsSafeEntryPath(safe)) << safe;
    for (auto unsafe : {"", "..", "../a", "a/../../b", "/etc/passwd", "\\x", "C:/x", "c:x", "a\\..\\b"})
        EXPECT_FALSE(PkgFile::IsSafeEntryPath(unsafe)) << unsafe;
}
