#include "engine/io/PkgFile.h"
#include "tests/engine/ScratchFolder.h"
#include "tools/datagen/SceneCatalog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string EntryBytes(Tamsel::PkgFile& package, const char* path)
{
    Tamsel::SFATItem* entry = package.FindEntry(path);
    if (!entry)
        return {};
    std::string bytes(package.GetEntrySize(entry), '\0');
    package.ReadEntry(entry, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

// The build packs the data table and every template; sounds, digit samples and window pictures are
// read from the data folder on disk and stay out.
TEST(DataPackageTest, TheBuiltPackageHoldsTheTableAndEveryTemplateOnly)
{
    Tamsel::PkgFile package;
    ASSERT_TRUE(package.Load(QUILLFERN_DATA_PKG));
    const std::string data = std::string(QUILLFERN_DATA_DIR) + "/";
    EXPECT_EQ(EntryBytes(package, "DataTable.json"), ScratchFolder::Read(data + "DataTable.json"));
    for (const Datagen::SubSceneDescription& desc : Datagen::SubScenes()) {
        const std::string path = (desc.locale ? "eng/" : "") + desc.FilePath();
        EXPECT_EQ(EntryBytes(package, path.c_str()), ScratchFolder::Read(data + path)) << path;
    }
    for (const auto& [path, entry] : package.GetEntries()) {
        EXPECT_EQ(path.find("res/"), Tamsel::String::npos) << path;
        EXPECT_EQ(path.find(".wav"), Tamsel::String::npos) << path;
        EXPECT_EQ(path.find(".yml"), Tamsel::String::npos) << path;
    }
}

} // namespace
