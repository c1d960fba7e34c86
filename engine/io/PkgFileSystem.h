#pragma once

#include "engine/core/Object.h"
#include "engine/core/SharedPtr.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/PkgFile.h"

namespace Tamsel {

using PkgFilePtr = SharedPtr<PkgFile>;

// Reads one entry of a package. The stream keeps the package alive; once the package is closed,
// or the stream itself, it reads nothing.
class DataInStreamPkg : public IDataInStream, public Object {
public:
    DataInStreamPkg(const PkgFilePtr& package, SFATItem* entry);
    ~DataInStreamPkg() override = default;

    std::int32_t Read(void* buffer, std::int32_t length) override;
    std::int32_t GetSize() override;
    std::int32_t Tell() override;
    // True as soon as the last byte has been read.
    bool IsEof() override;
    bool Seek(std::int32_t offset, int origin) override;
    void Close() override;

    using IDataInStream::operator>>;
    // A length that cannot be read throws DataFormatException.
    IDataInStream& operator>>(String& value) override;
    IDataInStream& operator>>(WString& value) override;

private:
    SFATItem* _Entry() const;

    PkgFilePtr m_package;
    SFATItem* m_entry;
    std::uint32_t m_generation;
};

// The read-only file system over loaded packages. Names are entry paths as stored, letter case
// ignored; nothing is looked up outside the packages.
class PkgFileSystem : public IFileSystem, public Object {
public:
    PkgFileSystem() = default;
    // Closes every package, also those that streams still hold.
    ~PkgFileSystem() override;
    PkgFileSystem(const PkgFileSystem&) = delete;
    PkgFileSystem& operator=(const PkgFileSystem&) = delete;

    // False when the package cannot be opened; a malformed one throws DataFormatException.
    bool AddPackage(const String& path);

    bool IsDirectory(const String& name) override;
    bool Exists(const String& name) override;
    FileInfo GetFileInfo(const String& name) override;
    DataInStreamPtr OpenRead(const String& name) override;
    DataOutStreamPtr OpenWrite(const String& name) override;
    bool ListFiles(const String& pattern, StringVector& list, const String& directory, bool recursive) override;
    bool Delete(const String& name, bool force) override;
    bool Rename(const String& oldName, const String& newName, bool force) override;
    bool Copy(const String& source, const String& destination) override;
    bool Move(const String& source, const String& destination, bool force) override;
    bool CreateDirectory(const String& name, bool recursive) override;
    bool RemoveDirectory(const String& name, bool recursive) override;

private:
    // The entry from the last added package that has it; `owner` receives that package.
    SFATItem* _Find(const String& name, PkgFilePtr* owner = nullptr);

    List<PkgFilePtr> m_packages;
};

} // namespace Tamsel
