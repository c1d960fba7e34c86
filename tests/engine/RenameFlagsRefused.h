#pragma once

// While it lives, the renames that ask the system for a flag (renameat2 with RENAME_NOREPLACE) fail
// with EINVAL, as they do on file systems that do not know the flags (NFS clients, FUSE file systems
// without them), and the file system may answer other calls as some of those do; every other call
// goes to the system as always (this test binary's renameat2, link, linkat and unlink stand in front
// of the C library's). One at a time.
class RenameFlagsRefused {
public:
    enum class EAlso {
        Nothing,
        // link and linkat fail with EPERM, as on many FUSE file systems, CIFS without Unix
        // extensions and virtual machines' shared folders.
        LinksRefused,
        // An unlink that removed its file says ENOENT, as an NFS client's does when the reply to
        // the first request was lost and the request sent again finds no file.
        UnlinkRepliesLost,
    };

    // The way's name for a test's trace.
    static const char* Name(EAlso also);

    explicit RenameFlagsRefused(EAlso also = EAlso::Nothing);
    ~RenameFlagsRefused();
    RenameFlagsRefused(const RenameFlagsRefused&) = delete;
    RenameFlagsRefused& operator=(const RenameFlagsRefused&) = delete;

    // The renames refused so far: none means the code under test never asked for the flag.
    int Refused() const;
};
