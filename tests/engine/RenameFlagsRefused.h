#pragma once

// While it lives, the renames that ask the system for a flag (renameat2 with RENAME_NOREPLACE) fail
// with EINVAL, as they do on file systems that do not know the flags (NFS clients, FUSE file systems
// without them); every other call goes to the system as always (this test binary's renameat2 stands
// in front of the C library's). One at a time.
class RenameFlagsRefused {
public:
    RenameFlagsRefused();
    ~RenameFlagsRefused();
    RenameFlagsRefused(const RenameFlagsRefused&) = delete;
    RenameFlagsRefused& operator=(const RenameFlagsRefused&) = delete;

    // The renames refused so far: none means the code under test never asked for the flag.
    int Refused() const;
};
