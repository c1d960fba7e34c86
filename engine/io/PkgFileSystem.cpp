#include "engine/io/PkgFileSystem.h"

namespace Tamsel {

namespace {

constexpr const char* kBadPackedString = "invalid wstring in file!";

} // namespace

DataInStreamPkg::DataInStreamPkg(const PkgFilePtr& package, SFATItem* entry)
    : m_package(package), m_entry(entry), m_generation(package ? package->GetGeneration() : 0)
{
}

SFATItem* DataInStreamPkg::_Entry() const
{
    return m_package && m_package->GetGeneration() == m_generation ? m_entry : nullptr;
}

std::int32_t DataInStreamPkg::Read(void* buffer, std::int32_t length)
{
    SFATItem* entry = _Entry();
    if (!entry || length <= 0)
        return 0;
    return static_cast<std::int32_t>(m_package->ReadEntry(entry, buffer, static_cast<std::uint32_t>(length)));
}

std::int32_t DataInStreamPkg::GetSize()
{
    SFATItem* entry = _Entry();
    return entry ? static_cast<std::int32_t>(entry->size) : 0;
}

std::int32_t DataInStreamPkg::Tell()
{
    SFATItem* entry = _Entry();
    return entry ? static_cast<std::int32_t>(entry->position) : 0;
}

bool DataInStreamPkg::IsEof()
{
    SFATItem* entry = _Entry();
    return !entry || entry->position >= entry->size;
}

bool DataInStreamPkg::Seek(std::int32_t offset, int origin)
{
    SFATItem* entry = _Entry();
    return entry && m_package->SeekEntry(entry, offset, origin);
}

void DataInStreamPkg::Close()
{
    m_package.Release();
    m_entry = nullptr;
}

IDataInStream& DataInStreamPkg::operator>>(String& value)
{
    _ReadString(value, kBadPackedString, -1);
    return *this;
}

IDataInStream& DataInStreamPkg::operator>>(WString& value)
{
    _ReadString(value, kBadPackedString, -1);
    return *this;
}

PkgFileSystem::~PkgFileSystem()
{
    for (auto& package : m_packages)
        package->Close();
}

bool PkgFileSystem::AddPackage(const String& path)
{
    PkgFilePtr package(new PkgFile());
    if (!package->Load(path))
        return false;
    auto place = m_packages.begin();
    while (place != m_packages.end() && (*place)->GetPackTime() >= package->GetPackTime())
        ++place;
    if (place != m_packages.end())
        ++place; // directly after the first older package
    m_packages.insert(place, package);
    return true;
}

SFATItem* PkgFileSystem::_Find(const String& name, PkgFilePtr* owner)
{
    for (auto package = m_packages.rbegin(); package != m_packages.rend(); ++package) {
        if (SFATItem* entry = (*package)->FindEntry(name)) {
            if (owner)
                *owner = *package;
            return entry;
        }
    }
    return nullptr;
}

bool PkgFileSystem::IsDirectory(const String&) { return false; }

bool PkgFileSystem::Exists(const String& name) { return _Find(name) != nullptr; }

FileInfo PkgFileSystem::GetFileInfo(const String& name)
{
    FileInfo info;
    if (const SFATItem* entry = _Find(name)) {
        info.SetFileName(entry->fileName);
        info.directory = entry->directory;
        info.size = entry->size;
        info.altSize = entry->reserved;
    }
    return info;
}

DataInStreamPtr PkgFileSystem::OpenRead(const String& name)
{
    PkgFilePtr owner;
    SFATItem* entry = _Find(name, &owner);
    if (!entry)
        return DataInStreamPtr();
    return DataInStreamPtr(new DataInStreamPkg(owner, entry));
}

DataOutStreamPtr PkgFileSystem::OpenWrite(const String&) { return DataOutStreamPtr(); }
bool PkgFileSystem::ListFiles(const String&, StringVector&, const String&, bool) { return false; }
bool PkgFileSystem::Delete(const String&, bool) { return false; }
bool PkgFileSystem::Rename(const String&, const String&, bool) { return false; }
bool PkgFileSystem::Copy(const String&, const String&) { return false; }
bool PkgFileSystem::Move(const String&, const String&, bool) { return false; }
bool PkgFileSystem::CreateDirectory(const String&, bool) { return false; }
bool PkgFileSystem::RemoveDirectory(const String&, bool) { return false; }

} // namespace Tamsel
