#!/usr/bin/env bash
# soak.sh [cycles] [time-scale]: plays the stand-in game as ./scripts/run.sh starts it (under Xvfb,
# the stand-in emulator on scenarios/game.json, the stand-in server) for that many attacks (200 by
# default) at that time scale (10), with faults drawn from one seed (QUILLFERN_SOAK_SEED, 1 by
# default): each comes at a moment of the phase it is meant for (one only a search shows comes in the
# village and lasts until a search met it), and an attack must end before the next one, so some attacks
# pass without a fault. After each one the program must play again within the recovery limits, and at
# the end nothing may be lost: a history row and a report at the server (the program registers and
# logs in there) with the loot the game's journal says each attack that ended brought, the settings
# file as it was, no crash report, every base the game showed read by the robot but in a search that a
# fault ended, every base it attacked one the settings accept by the rule it named, no search that gave
# up sooner than the settings' wait, no restart the robot chose that no fault called for (but where a
# screenshot it asked for went unanswered while the machine kept it from a processor). Prints per fault
# kind how many were injected and recovered, the records against the attacks, the bases attacked that
# the settings reject, the bases the game's journal shows searched against the searches the server was
# told of, the bases never read, the restarts no fault called for and those the machine excused, and the
# process's CPU, resident memory and open descriptors at the start and the end (also in
# build/soak-run/game/soak-report.txt, beside the run's home, emulator and server).
# `touch build/soak-run/stop` ends a run early, after the current cycle, with the same checks and
# figures. Exits with 0 when everything held.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

usage() { echo "usage: soak.sh [cycles] [time-scale]" >&2; exit 2; }
cycles=${1:-200}
scale=${2:-10}
[[ $cycles =~ ^[1-9][0-9]*$ ]] || usage
[[ $scale =~ ^[0-9]+([.][0-9]+)?$ ]] || usage
[ $# -le 2 ] || usage

"$root/scripts/install-dependencies.sh"
[ -f build/CMakeCache.txt ] || "$root/scripts/build.sh" build
# The run is the faulted test of the application's test program, played for as long as asked.
cmake --build build --target test_app

run="$root/build/soak-run"
rm -rf "$run"
mkdir -p "$run"
echo "soak: $cycles cycles at time scale $scale, seed ${QUILLFERN_SOAK_SEED:-1}, run folder $run"
cd "$run"
QUILLFERN_SOAK_CYCLES="$cycles" QUILLFERN_SOAK_SEED="${QUILLFERN_SOAK_SEED:-1}" QUILLFERN_SOAK_RUN="$run/game" \
QUILLFERN_TIME_SCALE="$scale" QUILLFERN_SOURCE_DIR="$root" QUILLFERN_BUILD_DIR="$root/build" \
GDK_BACKEND=x11 NO_AT_BRIDGE=1 \
  xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" "$root/build/tests/assistant/app/test_app" --gtest_color=no \
  --gtest_filter='SoakTest.*' 2>&1 | grep --line-buffered -v -e '^Recognized: ' -e 'Adding duplicate image handler' \
  >"$run/output.txt" &
runner=$!
trap 'kill $runner 2>/dev/null || true' INT TERM
tail -n +1 -f --pid=$runner "$run/output.txt" | grep --line-buffered -e '^soak' -e '^  ' -e '^fault' -e 'Failure' -e 'FAILED' -e 'PASSED' || true
wait $runner
grep -q '^\[  PASSED  \]' "$run/output.txt"
