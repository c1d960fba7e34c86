#pragma once

#include <spawn.h>

namespace Tamsel {

// RAII over posix_spawn's attribute and file-action records, set up so that the child starts with
// every signal at its default and none blocked: an ignored or blocked signal carries over into a
// child, and ours may be ignored (SIGPIPE here, SIGINT and SIGQUIT when a shell started us in the
// background). `moreFlags` adds spawn flags (POSIX_SPAWN_SETSID).
struct SpawnSetup {
    explicit SpawnSetup(short moreFlags = 0);
    ~SpawnSetup();
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
};

} // namespace Tamsel
