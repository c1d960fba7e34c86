#!/usr/bin/env bash
# Installs the dependencies, builds what it runs, and starts Quillfern on the stand-in emulator
# (playing the stand-in game) and the stand-in server, in a home of its own (build/standin-run/home);
# the stand-ins end with the program. Arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-dependencies.sh"

# A build folder made here compiles a few files at a time in one unit (as the test command's does); one
# that exists keeps the options it was made with.
options=()
[ -f "$root/build/CMakeCache.txt" ] || options=(-DQUILLFERN_UNITY_BUILD=ON)
echo "run.sh: building the program, the stand-in emulator with its game data and the stand-in server" \
     "(from scratch roughly 6 minutes on 2 cores, 2 on 8; a built tree takes seconds)"
"$root/scripts/build.sh" build --target quillfern --target standin-emulator --target data_pkg \
  --target standin-server "${options[@]}"

run="$root/build/standin-run"
trap '"$root/scripts/standins.sh" stop "$run"' EXIT
trap 'exit 130' INT TERM
"$root/scripts/standins.sh" start "$run" "$root/build"
QUILLFERN_HOME="$run/home" build/assistant/app/quillfern "$@"
