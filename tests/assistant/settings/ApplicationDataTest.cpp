#include "assistant/settings/ApplicationServices.h"

#include "engine/io/FileManager.h"
#include "engine/log/MemoryLogListener.h"
#include "tests/platform/FileBytes.h"
#include "tests/platform/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the mounted package: records the names asked for and opens nothing.
class RecordingFileSystem : public Tamsel::IFileSystem {
public:
    Tamsel::StringVector opened;

    Tamsel::DataInStreamPtr OpenRead(const Tamsel::String& name) override
    {
        opened.push_back(name);
        return {};
    }
    bool IsDirectory(const Tamsel::String&) override { return false; }
    bool Exists(const Tamsel::String&) override { return false; }
    Tamsel::FileInfo GetFileInfo(const Tamsel::String&) override { return {}; }
    Tamsel::DataOutStreamPtr OpenWrite(const Tamsel::String&) override { return {}; }
    bool ListFiles(const Tamsel::String&, Tamsel::StringVector&, const Tamsel::String&, bool) override { return false; }
    bool Delete(const Tamsel::String&, bool) override { return false; }
    bool Rename(const Tamsel::String&, const Tamsel::String&, bool) override { return false; }
    bool Copy(const Tamsel::String&, const Tamsel::String&) override { return false; }
    bool Move(const Tamsel::String&, const Tamsel::String&, bool) override { return false; }
    bool CreateDirectory(const Tamsel::String&, bool) override { return false; }
    bool RemoveDirectory(const Tamsel::String&, bool) override { return false; }
};

// Points the process's file manager at a data folder of the test's own and restores it afterwards.
class ApplicationDataTest : public ::testing::Test {
protected:
    ApplicationDataTest()
        : m_savedDataRoot(files.GetDataRoot()), m_savedRootPath(files.GetOSFileSystem().GetRootPath())
    {
        files.SetDataRoot("./data/");
        files.GetOSFileSystem().SetRootPath(Tamsel::String((folder.Path() / "").c_str()));
    }
    ~ApplicationDataTest() override
    {
        files.SetFileSystem(nullptr);
        files.SetDataRoot(m_savedDataRoot);
        files.GetOSFileSystem().SetRootPath(m_savedRootPath);
    }

    struct Combination {
        bool localized;
        bool christmas;
        bool christmasVersion;
        std::int32_t language;
        const char* folders;
    };
    static constexpr Combination kCombinations[] = {
        {false, false, false, 0, ""},          {false, false, true, 1, ""},
        {false, true, false, 1, ""},           {false, true, true, 0, "xmas/"},
        {true, false, false, 0, "chs/"},       {true, false, true, 1, "eng/"},
        {true, true, false, 1, "eng/"},        {true, true, true, 0, "xmas/chs/"},
        {true, true, true, 1, "xmas/eng/"},
    };

    void Apply(const Combination& c)
    {
        app.settings.sys.christmasVersion = c.christmasVersion;
        app.gameLanguage = c.language;
    }

    Tamsel::FileManager& files = Tamsel::FileManager::GetInstance();
    TempFolder folder;
    ApplicationServices app;

private:
    Tamsel::String m_savedDataRoot;
    Tamsel::String m_savedRootPath;
};

TEST_F(ApplicationDataTest, DataPathFollowsChristmasAndLanguage)
{
    for (const Combination& c : kCombinations) {
        Apply(c);
        EXPECT_EQ(app.GetDataPath(c.localized, c.christmas), Tamsel::String("./data/") + c.folders) << c.folders;
    }
}

TEST_F(ApplicationDataTest, OpenDataFileReadsFromThePackageWhileMounted)
{
    RecordingFileSystem package;
    files.SetFileSystem(&package);
    for (const Combination& c : kCombinations) {
        Apply(c);
        package.opened.clear();
        EXPECT_FALSE(app.OpenDataFile(c.localized, c.christmas, "scene/start.png"));
        ASSERT_EQ(package.opened.size(), 1u);
        EXPECT_EQ(package.opened[0], Tamsel::String(c.folders) + "scene/start.png");
    }
}

TEST_F(ApplicationDataTest, OpenDataFileReadsFromDiskWithoutAPackage)
{
    std::filesystem::create_directories(folder / "xmas" / "eng");
    WriteBytes(folder / "xmas" / "eng" / "a.txt", "12345");
    Apply({true, true, true, 1, ""});
    const Tamsel::DataInStreamPtr stream = app.OpenDataFile(true, true, "a.txt");
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetSize(), 5);
    EXPECT_FALSE(app.OpenDataFile(true, false, "a.txt"));

    Apply({true, true, false, 1, ""});
    EXPECT_FALSE(app.OpenDataFile(true, true, "a.txt"));
}

TEST_F(ApplicationDataTest, NamesThatLeaveTheDataFolderAreRefused)
{
    RecordingFileSystem package;
    files.SetFileSystem(&package);
    Tamsel::ScopedLogCapture log;
    for (const char* name : {"../secret", "/etc/passwd", "a/../../b", "a\\..\\b", "", "../x\nforged line"}) {
        EXPECT_FALSE(app.OpenDataFile(false, false, name)) << name;
    }
    EXPECT_TRUE(package.opened.empty());
    EXPECT_TRUE(log.Contains("Refused data file name: ../secret"));
    EXPECT_TRUE(log.Contains("Refused data file name: ../x\\x0aforged line"));
    EXPECT_FALSE(app.OpenDataFile(false, false, "sub/..name..png"));
    EXPECT_EQ(package.opened.size(), 1u);
}

} // namespace
