// The "UPkg" package loader: a file of the input's bytes loaded as the package file system loads
// it, then every entry read: whole, through seeks, and as the length-prefixed strings and scalars
// that data files hold. An entry path that the package accepts for extraction must stay inside
// the destination folder.
//
// Input: the package file, all of it.

#include "support/FuzzSupport.h"

#include "engine/core/Exception.h"
#include "engine/io/PkgFile.h"
#include "engine/io/PkgFileSystem.h"

#include <filesystem>
#include <vector>

using namespace Tamsel;

namespace {

Fuzz::MemoryFile* g_file = nullptr;

bool StaysInside(const String& entryPath)
{
    const std::filesystem::path folder("/destination");
    const std::filesystem::path target = (folder / std::string(entryPath)).lexically_normal();
    const auto relative = target.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

void ReadTheEntry(PkgFile& package, SFATItem& entry)
{
    std::vector<char> buffer(entry.size);
    if (package.ReadEntry(&entry, buffer.data(), entry.size) != entry.size || !package.IsEntryEof(&entry))
        Fuzz::Fail("an entry inside the file did not read whole");
    package.SeekEntry(&entry, static_cast<std::int32_t>(entry.size / 2), 0);
    package.SeekEntry(&entry, -1, 1);
    package.SeekEntry(&entry, 1, 2);
    char tail[8];
    package.ReadEntry(&entry, tail, sizeof tail);
}

void ReadAsDataFile(const PkgFilePtr& package, SFATItem* entry)
{
    DataInStreamPkg stream(package, entry);
    try {
        while (!stream.IsEof()) {
            String text;
            WString wide;
            std::int32_t number = 0;
            double real = 0;
            stream >> text >> number >> wide >> real;
        }
    } catch (const DataFormatException&) {
        // A string length beyond the entry: refused before anything is allocated.
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::InitializeProcess();
    g_file = new Fuzz::MemoryFile;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_file->Assign(data, size);
    const PkgFilePtr package(new PkgFile);
    try {
        if (!package->Load(String(g_file->Path())))
            Fuzz::Fail("the package file did not open");
    } catch (const DataFormatException&) {
        return 0;
    }
    for (const auto& [path, item] : package->GetEntries()) {
        if (PkgFile::IsSafeEntryPath(path) && !StaysInside(path))
            Fuzz::Fail("an entry path accepted for extraction leaves the folder");
        SFATItem* entry = package->FindEntry(path);
        if (!entry)
            Fuzz::Fail("a listed entry cannot be found");
        ReadTheEntry(*package, *entry);
        ReadAsDataFile(package, package->FindEntry(path));
    }
    return 0;
}
