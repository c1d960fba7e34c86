#pragma once

#include <filesystem>

namespace Tamsel {

// Gives the file `from` the name `to` unless something already has that name: then it fails with
// EEXIST and both names stay as they were. Either the file has moved or nothing has changed.
// Some file systems refuse the system's no-replace rename (NFS clients, FUSE file systems without
// it); there a hard link under the new name, which fails the same way on a name that is taken, and
// the old name's removal do it. Where hard links are refused too (many FUSE file systems, CIFS
// without Unix extensions, a virtual machine's shared folder), the new name is taken by an empty
// file made only where none is, and the file renamed over it: until the rename, a reader of the new
// name finds it empty. False with the system's reason in errno.
bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace Tamsel
