#include "engine/system/SpawnSetup.h"

#include <csignal>

namespace Tamsel {

SpawnSetup::SpawnSetup(short moreFlags)
{
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
    sigset_t noSignals, defaults;
    sigemptyset(&noSignals);
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | moreFlags));
}

SpawnSetup::~SpawnSetup()
{
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
}

} // namespace Tamsel
