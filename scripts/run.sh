#!/usr/bin/env bash
# Installs the dependencies, builds what it runs, and starts Quillfern on the stand-in emulator
# (playing the stand-in game) and the stand-in server, in a home of its own (build/standin-run/home);
# the stand-ins end with the program. Arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# One run at a time uses build/standin-run: a second one started while the first still ends its
# stand-ins (a quit waits up to a minute for an emulator that hangs) would start its own over them
# and leave one of them running. The lock goes with this script; the program and the stand-ins do not
# hold it.
mkdir -p "$root/build"
exec {run_lock}>"$root/build/standin-run.lock"
if ! flock -n "$run_lock"; then
  echo "run.sh: another run.sh still uses build/standin-run: its program or its stand-ins have not ended" \
       "yet. Start it again once that one has ended." >&2
  exit 1
fi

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
trap 'exit 130' INT
trap 'exit 143' TERM
"$root/scripts/standins.sh" start "$run" "$root/build" {run_lock}>&-
# The digit reader traces every glyph it reads on standard output: that goes to a file, out of the
# player's sight; what the program says on standard error stays on the terminal.
output="$run/program-output.log"
echo "run.sh: the program's standard output goes to $output"
# The program runs beside the script rather than in its place in the foreground: bash holds a
# signal to itself until its foreground command ends, so a SIGTERM or SIGINT sent to this script
# alone (kill, a session ending) would leave the program and the stand-ins running. A signal to the
# script is passed on to the program; the script ends once the program did, and its exit trap then
# stops the stand-ins. The program has a session of its own: a Ctrl-C on the terminal reaches the
# script alone, which passes it on once, since a second signal ends the program at once, without
# its exit.
QUILLFERN_HOME="$run/home" setsid build/assistant/app/quillfern "$@" >"$output" {run_lock}>&- &
program=$!
ended_by=0
trap 'ended_by=130; kill -TERM "$program" 2>/dev/null || true' INT
trap 'ended_by=143; kill -TERM "$program" 2>/dev/null || true' TERM
trap 'ended_by=129; kill -HUP "$program" 2>/dev/null || true' HUP
status=0
while :; do
  wait "$program" && status=0 || status=$?
  # A trapped signal ends the wait, not the program.
  kill -0 "$program" 2>/dev/null || break
done
[ "$ended_by" -eq 0 ] || exit "$ended_by"
exit "$status"
