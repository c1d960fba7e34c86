#!/usr/bin/env bash
# Installs the dependencies, builds, and starts Quillfern on the stand-in emulator (playing the
# stand-in game) and the stand-in server, in a home of its own (build/standin-run/home); the
# stand-ins end with the program. Arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-dependencies.sh"
"$root/scripts/build.sh" build

run="$root/build/standin-run"
trap '"$root/scripts/standins.sh" stop "$run"' EXIT
trap 'exit 130' INT TERM
home=$("$root/scripts/standins.sh" start "$run" "$root/build" | tail -n 1)
QUILLFERN_HOME="$home" build/assistant/app/quillfern "$@"
