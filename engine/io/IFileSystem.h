#pragma once

#include "engine/core/SharedPtr.h"
#include "engine/io/FileInfo.h"
#include "engine/io/IDataInStream.h"
#include "engine/io/IDataOutStream.h"
#include "engine/text/StringUtil.h"

namespace Tamsel {

using DataInStreamPtr = SharedPtr<IDataInStream>;
using DataOutStreamPtr = SharedPtr<IDataOutStream>;

// A place files are read from and written to. Opening hands out streams; an empty pointer means
// the file could not be opened.
class IFileSystem {
public:
    virtual ~IFileSystem() = default;

    virtual bool IsDirectory(const String& name) = 0;
    virtual bool Exists(const String& name) = 0;
    virtual FileInfo GetFileInfo(const String& name) = 0;
    virtual DataInStreamPtr OpenRead(const String& name) = 0;
    virtual DataOutStreamPtr OpenWrite(const String& name) = 0;
    // Appends the files of `directory` (and below it when recursive) that match `pattern`; true
    // when the list is not empty afterwards.
    virtual bool ListFiles(const String& pattern, StringVector& list, const String& directory, bool recursive) = 0;
    virtual bool Delete(const String& name, bool force) = 0;
    virtual bool Rename(const String& oldName, const String& newName, bool force) = 0;
    virtual bool Copy(const String& source, const String& destination) = 0;
    virtual bool Move(const String& source, const String& destination, bool force) = 0;
    virtual bool CreateDirectory(const String& name, bool recursive) = 0;
    virtual bool RemoveDirectory(const String& name, bool recursive) = 0;
};

} // namespace Tamsel
