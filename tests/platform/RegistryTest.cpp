#include "platform/registry/FileRegistryStore.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "platform/registry/RegKey.h"
#include "platform/registry/RegistryText.h"

#include "tests/platform/FileBytes.h"
#include "tests/platform/TempFolder.h"

#include "engine/log/MemoryLogListener.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace {

using namespace Platform;

constexpr const char* kProgramKey = "Software\\Orvane\\Quillfern";

// A registry file of the given bytes in a folder of its own, its store, the log from then on, and
// the key "K" of it.
struct StoreOfBytes {
    explicit StoreOfBytes(const std::string& bytes) { WriteBytes(file, bytes); }

    TempFolder folder;
    std::filesystem::path file = folder / "registry.ini";
    FileRegistryStore store{file};
    Tamsel::ScopedLogCapture log;
    RegKey key{HKEY_CURRENT_USER, "K", store};
};

TEST(RegistryTree, KeyExistsFollowsWindowsPathRules)
{
    RegistryTree tree;
    ASSERT_TRUE(tree.CreateKey(HKEY_CURRENT_USER, kProgramKey));
    struct Case {
        Hive hive;
        const char* path;
        bool exists;
    } cases[] = {
        {HKEY_CURRENT_USER, "Software\\Orvane\\Quillfern", true},
        {HKEY_CURRENT_USER, "SOFTWARE\\orvane\\QUILLFERN", true},
        {HKEY_CURRENT_USER, "\\Software\\Orvane\\", true},
        {HKEY_CURRENT_USER, "Software", true},
        {HKEY_CURRENT_USER, "", true},
        {HKEY_LOCAL_MACHINE, "", true},
        {HKEY_CURRENT_USER, "Software\\Orv", false},
        {HKEY_CURRENT_USER, "Software\\Orvane\\Quillfern\\Sub", false},
        {HKEY_CURRENT_USER, "Software\\\\Orvane", false},
        {HKEY_LOCAL_MACHINE, "Software\\Orvane\\Quillfern", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tree.KeyExists(c.hive, c.path), c.exists) << c.path;
    EXPECT_FALSE(tree.CreateKey(HKEY_CURRENT_USER, "A\\\\B"));
    EXPECT_FALSE(tree.SetValue(HKEY_CURRENT_USER, "A\nB", "v", RegValue{1u}));
}

TEST(RegKey, ValuesExistApartFromTheirKey)
{
    MemoryRegistryStore store;
    RegKey key(HKEY_CURRENT_USER, kProgramKey, store);
    EXPECT_FALSE(key.Exists());
    EXPECT_FALSE(key.HasValue("SaveFile"));
    ASSERT_TRUE(key.Create());
    EXPECT_TRUE(key.Exists());
    EXPECT_FALSE(key.HasValue("SaveFile"));

    std::string text = "untouched";
    std::uint32_t number = 77;
    EXPECT_FALSE(key.QueryValue("SaveFile", text));
    EXPECT_FALSE(key.QueryValue("COCClient", number));
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(number, 77u);

    ASSERT_TRUE(key.SetValue("SaveFile", "/home/p/my \"best\".coc"));
    ASSERT_TRUE(key.SetValue("COCClient", 4294967295u));
    EXPECT_TRUE(key.HasValue("savefile"));
    ASSERT_TRUE(key.QueryValue("SaveFile", text));
    EXPECT_EQ(text, "/home/p/my \"best\".coc");
    ASSERT_TRUE(key.QueryValue("COCClient", number));
    EXPECT_EQ(number, 4294967295u);

    // A value written through another handle under another spelling is the same value.
    RegKey other(HKEY_CURRENT_USER, "software\\orvane\\quillfern", store);
    ASSERT_TRUE(other.SetValue("cocclient", 3u));
    ASSERT_TRUE(key.QueryValue("COCClient", number));
    EXPECT_EQ(number, 3u);
}

TEST(RegKey, NumbersAndTextConvertOnlyWhenExact)
{
    MemoryRegistryStore store;
    RegKey key(HKEY_LOCAL_MACHINE, "SOFTWARE\\BlueStacks\\Guests\\Android\\Config", store);
    struct Case {
        const char* text;
        bool isNumber;
        std::uint32_t value;
    } cases[] = {
        {"1", true, 1}, {"4294967295", true, 4294967295u}, {"", false, 0}, {"12a", false, 0},
        {"-1", false, 0}, {" 1", false, 0}, {"4294967296", false, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(key.SetValue("GlRenderMode", c.text));
        std::uint32_t number = 99;
        EXPECT_EQ(key.QueryValue("GlRenderMode", number), c.isNumber) << c.text;
        EXPECT_EQ(number, c.isNumber ? c.value : 99u) << c.text;
    }
    ASSERT_TRUE(key.SetValue("GlRenderMode", 7u));
    std::string text;
    ASSERT_TRUE(key.QueryValue("GlRenderMode", text));
    EXPECT_EQ(text, "7");

    RegKey frameBuffer(RegKey(HKEY_LOCAL_MACHINE, "Software\\BlueStacks", store),
                       "Guests\\Android\\FrameBuffer\\0");
    EXPECT_EQ(frameBuffer.GetPath(), "Software\\BlueStacks\\Guests\\Android\\FrameBuffer\\0");
    EXPECT_FALSE(frameBuffer.Exists());
}

TEST(RegistryText, WritesReadableCrLfLinesAndReadsThemBack)
{
    RegistryTree tree;
    tree.SetValue(HKEY_CURRENT_USER, kProgramKey, "SaveFile", RegValue{std::string("a\\b\"c\r\nd")});
    tree.SetValue(HKEY_CURRENT_USER, kProgramKey, "COCClient", RegValue{3u});
    tree.CreateKey(HKEY_LOCAL_MACHINE, "Software\\BlueStacks");

    const std::string text = FormatRegistryText(tree);
    EXPECT_EQ(text,
              "[HKEY_CURRENT_USER\\Software]\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Orvane]\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Orvane\\Quillfern]\r\n"
              "\"COCClient\"=dword:00000003\r\n"
              "\"SaveFile\"=\"a\\\\b\\\"c\\r\\nd\"\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\Software]\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\Software\\BlueStacks]\r\n\r\n");

    std::vector<std::string> problems;
    EXPECT_EQ(ParseRegistryText(text, problems), tree);
    EXPECT_TRUE(problems.empty());
}

TEST(RegistryText, SkipsDamagedLinesAndKeepsTheRest)
{
    const std::string text = "\"Orphan\"=dword:1\n"
                             "[HKEY_CLASSES_ROOT\\X]\n"
                             "\"InUnknownHive\"=dword:1\n"
                             "[HKEY_CURRENT_USER\\K]\n"
                             "; a comment\n"
                             "\"Good\"=dword:0000000a\n"
                             "\"TooLong\"=dword:123456789\n"
                             "\"BadEscape\"=\"\\q\"\n"
                             "\"Unclosed\"=\"abc\n"
                             "NoQuotes=1\n"
                             "\"Text\"=\"kept\"";
    std::vector<std::string> problems;
    const RegistryTree tree = ParseRegistryText(text, problems);
    EXPECT_EQ(problems.size(), 7u);
    EXPECT_EQ(problems.front().rfind("line 1:", 0), 0u) << problems.front();
    ASSERT_NE(tree.FindValue(HKEY_CURRENT_USER, "K", "Good"), nullptr);
    EXPECT_EQ(*tree.FindValue(HKEY_CURRENT_USER, "K", "Good"), RegValue{10u});
    EXPECT_EQ(*tree.FindValue(HKEY_CURRENT_USER, "K", "Text"), RegValue{std::string("kept")});
    EXPECT_EQ(tree.Keys().size(), 1u);
}

TEST(FileRegistryStore, EveryWriteIsOnDiskForTheNextReader)
{
    TempFolder folder;
    FileRegistryStore writer(folder / "registry.ini");
    FileRegistryStore reader(folder / "registry.ini");
    EXPECT_FALSE(RegKey(HKEY_CURRENT_USER, kProgramKey, reader).Exists());

    RegKey key(HKEY_CURRENT_USER, kProgramKey, writer);
    ASSERT_TRUE(key.SetValue("GameLanguage", 1u));
    ASSERT_TRUE(key.SetValue("SaveFile", "default.coc"));

    RegKey seen(HKEY_CURRENT_USER, kProgramKey, reader);
    std::uint32_t language = 0;
    std::string file;
    ASSERT_TRUE(seen.QueryValue("GameLanguage", language));
    ASSERT_TRUE(seen.QueryValue("SaveFile", file));
    EXPECT_EQ(language, 1u);
    EXPECT_EQ(file, "default.coc");
    EXPECT_NE(ReadBytes(folder / "registry.ini").find("\"SaveFile\"=\"default.coc\"\r\n"),
              std::string::npos);
    // Only the file and its lock file: no temporary file is left behind.
    EXPECT_TRUE(std::filesystem::exists(folder / "registry.ini.lock"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(FileRegistryStore, WritersOnTheSameFileKeepEachOthersValues)
{
    TempFolder folder;
    const auto write = [&](const std::string& prefix) {
        FileRegistryStore store(folder / "registry.ini"); // its own lock, like another process
        RegKey key(HKEY_CURRENT_USER, kProgramKey, store);
        for (std::uint32_t i = 0; i < 40; ++i)
            key.SetValue(prefix + std::to_string(i), i);
    };
    std::thread first(write, "a");
    std::thread second(write, "b");
    first.join();
    second.join();

    FileRegistryStore store(folder / "registry.ini");
    RegKey key(HKEY_CURRENT_USER, kProgramKey, store);
    for (std::uint32_t i = 0; i < 40; ++i) {
        EXPECT_TRUE(key.HasValue("a" + std::to_string(i))) << i;
        EXPECT_TRUE(key.HasValue("b" + std::to_string(i))) << i;
    }
}

TEST(FileRegistryStore, AFailedWriteChangesNothing)
{
    TempFolder folder;
    Tamsel::ScopedLogCapture log;
    FileRegistryStore missingFolder(folder / "missing" / "registry.ini");
    EXPECT_FALSE(RegKey(HKEY_CURRENT_USER, kProgramKey, missingFolder).SetValue("SaveFile", "x"));
    EXPECT_TRUE(log.Contains("Cannot lock"));

    // A registry file that cannot be read is not replaced by one that holds only the new value.
    std::filesystem::create_directory(folder / "registry.ini");
    FileRegistryStore unreadable(folder / "registry.ini");
    EXPECT_FALSE(RegKey(HKEY_CURRENT_USER, kProgramKey, unreadable).SetValue("SaveFile", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "registry.ini"));
}

// A folder in place of the file is told as what it is, in the log and for the program, once for as
// long as it stays; reads and writes find nothing and change nothing.
TEST(FileRegistryStore, AFolderInPlaceOfTheFileIsNamedAsSuch)
{
    TempFolder folder;
    const auto file = folder / "registry.ini";
    std::filesystem::create_directory(file);
    FileRegistryStore store(file);
    Tamsel::ScopedLogCapture log;
    RegKey key(HKEY_CURRENT_USER, kProgramKey, store);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(key.Exists());
        EXPECT_FALSE(key.SetValue("SaveFile", "x"));
    }
    const std::string told = file.string() + " is a folder, not a file: the registry can be neither read nor written.";
    EXPECT_EQ(store.TakeDamageReport(), told);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains(told));
    EXPECT_FALSE(key.Exists());
    EXPECT_FALSE(store.TakeDamageReport());

    // Once it is gone and back, it is told again.
    std::filesystem::remove(file);
    EXPECT_FALSE(key.Exists());
    std::filesystem::create_directory(file);
    EXPECT_FALSE(key.Exists());
    EXPECT_EQ(store.TakeDamageReport(), told);
}

// A file whose only flaw is that its last line has no end (an editor wrote it) is whole: no
// report, no copy aside. A number cut short on that line still is damage.
TEST(FileRegistryStore, ALastLineWithoutItsEndIsNoDamage)
{
    const struct {
        const char* what;
        std::string bytes;
        bool damaged;
    } cases[] = {
        {"number", "[HKEY_CURRENT_USER\\K]\r\n\"Good\"=dword:0000000a", false},
        {"text", "[HKEY_CURRENT_USER\\K]\r\n\"Good\"=dword:0000000a\r\n\"Text\"=\"a\\\"b\"", false},
        {"key", "[HKEY_CURRENT_USER\\K]\r\n\"Good\"=dword:0000000a\r\n[HKEY_CURRENT_USER\\L]", false},
        {"carriage return only", "[HKEY_CURRENT_USER\\K]\r\n\"Good\"=dword:0000000a\r", false},
        {"line feed only", "[HKEY_CURRENT_USER\\K]\n\"Good\"=dword:0000000a", false},
        {"number cut short", "[HKEY_CURRENT_USER\\K]\r\n\"Good\"=dword:0000000a\r\n\"Cut\"=dword:0000000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreOfBytes registry(c.bytes);
        std::uint32_t good = 0;
        EXPECT_TRUE(registry.key.QueryValue("Good", good));
        EXPECT_EQ(good, 10u);
        ASSERT_TRUE(registry.key.SetValue("New", 1u));
        EXPECT_EQ(std::filesystem::exists(registry.folder / "registry.ini.damaged"), c.damaged);
        EXPECT_EQ(registry.store.TakeDamageReport().has_value(), c.damaged);
        EXPECT_EQ(registry.log.Count(), c.damaged ? 2u : 0u);
    }
}

// Damage that a read finds is told at once (the log, and a report for the program), once per
// content of the file; the values that could be read are used.
TEST(FileRegistryStore, DamageFoundByAReadIsToldOncePerChangeOfTheFile)
{
    TempFolder folder;
    const auto file = folder / "registry.ini";
    WriteBytes(file, "[HKEY_CURRENT_USER\\K]\r\n\"Good\"=dword:0000000a\r\nNoQuotes=1\r\n\"Bad\"=dword:x\r\n");
    FileRegistryStore store(file);
    int notices = 0;
    store.SetDamageNotice([&notices] { ++notices; });
    Tamsel::ScopedLogCapture log;
    const auto readTimes = [&](int times) {
        for (int i = 0; i < times; ++i) {
            std::uint32_t value = 0;
            EXPECT_TRUE(RegKey(HKEY_CURRENT_USER, "K", store).QueryValue("Good", value));
            EXPECT_EQ(value, 10u);
        }
    };
    readTimes(12);
    const std::string told = file.string() +
                             " is damaged (line 3: bad value name, and 1 more line that cannot be read): the values "
                             "that could be read are used.";
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(log.Count(), 3u) << "the two lines skipped and the damage";
    EXPECT_TRUE(log.Contains(told));
    EXPECT_EQ(store.TakeDamageReport(), told);
    EXPECT_FALSE(store.TakeDamageReport());

    // Another process changes the file: its damaged line is told, once.
    WriteBytes(file, "[HKEY_CURRENT_USER\\K]\r\n\"Good\"=dword:0000000a\r\nStill=damaged\r\n");
    readTimes(12);
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(log.Count(), 5u);
    const std::optional<std::string> second = store.TakeDamageReport();
    ASSERT_TRUE(second);
    EXPECT_NE(second->find("(line 3: bad value name)"), std::string::npos) << *second;

    // A change then keeps the file aside: its report takes the place of the read's while that is
    // not yet taken, so the program tells the damage once.
    WriteBytes(file, "[HKEY_CURRENT_USER\\K]\r\n\"Good\"=dword:0000000a\r\nAgain=damaged\r\n");
    readTimes(1);
    ASSERT_TRUE(RegKey(HKEY_CURRENT_USER, "K", store).SetValue("New", 1u));
    const std::optional<std::string> kept = store.TakeDamageReport();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->find('\n'), std::string::npos) << *kept;
    EXPECT_NE(kept->find("it is kept as " + file.string() + ".damaged and"), std::string::npos) << *kept;
    store.SetDamageNotice({});
}

// A file the store did not write is copied aside before a change replaces it, and the report of it
// waits for the program: given once, naming the file, the reason and what the new file holds.
TEST(FileRegistryStore, ADamagedFileIsKeptBesideTheNewOneAndReportedOnce)
{
    const std::string whole = "[HKEY_CURRENT_USER\\K]\r\n\"Good\"=dword:0000000a\r\n\r\n";
    std::mt19937 generator(55);
    std::string noise(4096, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(generator() & 0xff);
    const struct {
        const char* what;
        std::string bytes;
        std::string damage; // the start of the reason
        bool keepsGood;
        const char* holds;
    } cases[] = {
        {"random bytes", noise, "line 1: ", false, "what could be read"},
        {"cut within a value", whole + "\"Cut\"=dword:000", "cut short)", true, "what could be read"},
        {"a line that cannot be read", whole + "NoQuotes=1\r\n\"Bad\"=x\r\n",
         "line 4: bad value name, and 1 more line that cannot be read)", true, "what could be read"},
        {"too large", std::string(5u << 20, ';'), "5242880 bytes is too large for a registry file)", false,
         "only this change"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreOfBytes registry(c.bytes);
        ASSERT_TRUE(registry.key.SetValue("New", 1u));

        EXPECT_EQ(ReadBytes(registry.folder / "registry.ini.damaged"), c.bytes);
        EXPECT_TRUE(registry.key.HasValue("New"));
        EXPECT_EQ(registry.key.HasValue("Good"), c.keepsGood);
        const std::optional<std::string> report = registry.store.TakeDamageReport();
        ASSERT_TRUE(report);
        const std::string file = registry.file.string();
        EXPECT_EQ(report->rfind(file + " is damaged (" + c.damage, 0), 0u) << *report;
        const std::string kept = "): it is kept as " + file + ".damaged and a new one holds " + c.holds + ".";
        EXPECT_TRUE(report->ends_with(kept)) << *report;
        EXPECT_TRUE(registry.log.Contains(*report));
        EXPECT_FALSE(registry.store.TakeDamageReport());

        // The new file is whole: the next change reports nothing and keeps the copy.
        ASSERT_TRUE(registry.key.SetValue("Next", 2u));
        EXPECT_FALSE(registry.store.TakeDamageReport());
        EXPECT_EQ(ReadBytes(registry.folder / "registry.ini.damaged"), c.bytes);
    }

    TempFolder folder;
    FileRegistryStore store(folder / "registry.ini");
    ASSERT_TRUE(RegKey(HKEY_CURRENT_USER, "K", store).SetValue("Good", 10u));
    ASSERT_TRUE(RegKey(HKEY_CURRENT_USER, "K", store).SetValue("Next", 2u));
    EXPECT_FALSE(store.TakeDamageReport());
    EXPECT_FALSE(std::filesystem::exists(folder / "registry.ini.damaged"));
}

// A second damage keeps its own copy: the first one's is not written over.
TEST(FileRegistryStore, EachDamagedFileKeepsItsOwnCopy)
{
    TempFolder folder;
    const auto file = folder / "registry.ini";
    FileRegistryStore store(file);
    RegKey key(HKEY_CURRENT_USER, "K", store);
    const std::string damages[] = {"first damage", "second damage", "third damage"};
    const char* const names[] = {"registry.ini.damaged", "registry.ini.damaged.2", "registry.ini.damaged.3"};
    for (std::size_t i = 0; i < std::size(damages); ++i) {
        WriteBytes(file, damages[i]);
        ASSERT_TRUE(key.SetValue("New", 1u));
        const std::optional<std::string> report = store.TakeDamageReport();
        ASSERT_TRUE(report);
        EXPECT_NE(report->find("it is kept as " + (folder / names[i]).string() + " and"), std::string::npos)
            << *report;
    }
    for (std::size_t i = 0; i < std::size(damages); ++i)
        EXPECT_EQ(ReadBytes(folder / names[i]), damages[i]);
}

// Nothing is lost when the damaged file cannot be kept: it stays as it is and the change fails.
TEST(FileRegistryStore, ADamagedFileThatCannotBeKeptIsLeftAsItIs)
{
    TempFolder folder;
    // A name the copy's longer name cannot have.
    const auto file = folder / std::string(250, 'r');
    WriteBytes(file, "garbage");
    FileRegistryStore store(file);
    EXPECT_FALSE(RegKey(HKEY_CURRENT_USER, "K", store).SetValue("New", 1u));
    EXPECT_EQ(ReadBytes(file), "garbage");
    const std::optional<std::string> report = store.TakeDamageReport();
    ASSERT_TRUE(report);
    EXPECT_NE(report->find("it cannot be kept as " + file.string() + ".damaged ("), std::string::npos) << *report;
}

TEST(FileRegistryStore, DefaultFileIsInTheHomeFolder)
{
    const char* saved = std::getenv("QUILLFERN_HOME");
    const std::string previous = saved ? saved : "";
    setenv("QUILLFERN_HOME", "/opt/quillfern-home", 1);
    EXPECT_EQ(FileRegistryStore::DefaultFile(), "/opt/quillfern-home/registry.ini");
    unsetenv("QUILLFERN_HOME");
    EXPECT_EQ(FileRegistryStore::DefaultFile(), "registry.ini");
    if (saved)
        setenv("QUILLFERN_HOME", previous.c_str(), 1);
}

TEST(Registry, ScopedStoreReplacesTheProcessRegistry)
{
    MemoryRegistryStore fake;
    RegistryStore* before = &GetRegistry();
    {
        ScopedRegistry scope(fake);
        EXPECT_EQ(&GetRegistry(), &fake);
        RegKey(HKEY_CURRENT_USER, kProgramKey).SetValue("COCClient", 2u);
    }
    EXPECT_EQ(&GetRegistry(), before);
    EXPECT_NE(fake.Snapshot().FindValue(HKEY_CURRENT_USER, kProgramKey, "COCClient"), nullptr);
}

} // namespace
