#!/usr/bin/env bash
# check-standalone.sh [--seconds N] [build-dir [extra cmake arguments...]]: compiles every
# source file of the default build, and the fuzz targets' that the sanitizer build replays, each on
# its own and for syntax only, and fails naming each file that does not compile so.
# The test command's and the sanitizer script's builds merge a target's files eight to a unit
# (QUILLFERN_UNITY_BUILD), where a file sees what the files merged before it include and declare:
# a file that uses a header it does not include passes there, and stops the default build, which
# compiles each file on its own. The build folder (build-standalone/ unless named) is configured
# only: nothing the files include is generated at build time.
# The files go newest first: by the last commit that changed the file or a header it includes,
# directly or through others (a change not yet committed counts as the newest), since a file that
# compiled on its own stops doing so only when one of these changes. With --seconds, no file is
# begun N seconds after the start, and the summary says how many were compiled (scripts/test.sh
# cannot give all of them the time: they take about twice its sanitizer build's processor time).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deadline=""
if [ "${1:-}" = --seconds ]; then
  deadline=$(($(date +%s) + $2))
  shift 2
fi
dir=${1:-$root/build-standalone}
shift || true
jobs=$(nproc)

cmake -S "$root" -B "$dir" -G Ninja -DQUILLFERN_UNITY_BUILD=OFF -DQUILLFERN_FUZZ_REPLAY=ON "$@" \
  >/dev/null
commands="$dir/compile_commands.json"

# The index of each compile command, the newest first; outside a git checkout, in CMake's order.
newest_first() {
  {
    if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
      echo "T $(date +%s)"
      git -C "$root" diff --name-only HEAD
      git -C "$root" log --format='T %ct' --name-only
      git -C "$root" ls-files '*.h' '*.cpp' '*.c' | sed 's/^/F /'
      (cd "$root" && git ls-files -z '*.h' '*.cpp' '*.c' \
        | xargs -0 grep -HoE '^#include "[^"]+"' || true) | sed -E 's/^([^:]*):#include "(.*)"$/I \1 \2/'
    fi
    jq -r --arg root "$root/" 'to_entries[] | "C \(.key) \(.value.file | ltrimstr($root))"' \
      "$commands"
  } | awk -f "$root/scripts/newest-first.awk" | sort -s -rn -k1,1 | cut -d' ' -f2
}

failures="$dir/standalone-failures"
compiled="$dir/standalone-compiled"
rm -rf "$failures" "$compiled"
mkdir -p "$failures"
: >"$compiled"
# compile_alone <source> <folder> <command>: the command CMake compiles the source with, run in its
# folder with code generation left out; on failure the compiler's output is kept for the summary.
# Past the deadline it ends with 255, on which xargs begins no other.
compile_alone() {
  local output
  if [ -n "$deadline" ] && [ "$(date +%s)" -ge "$deadline" ]; then
    return 255
  fi
  if ! output=$(cd "$2" && eval "$3 -fsyntax-only" 2>&1); then
    printf '%s\n' "$output" >"$failures/$(printf '%s' "${1#"$root"/}" | tr / :)"
  fi
  echo "$1" >>"$compiled"
}
export -f compile_alone
export root deadline failures compiled
order=$(newest_first | jq -s -c .)
jq -j --argjson order "$order" \
  '. as $all | $order[] | $all[.] | "\(.file)\u0000\(.directory)\u0000\(.command)\u0000"' \
  "$commands" >"$dir/standalone-commands"
xargs -0 -n 3 -P "$jobs" bash -c 'compile_alone "$@"' compile_alone <"$dir/standalone-commands" \
  2> >(grep -v 'exited with status 255' >&2) || [ -n "$deadline" ]

count=$(jq length "$commands")
done_count=$(wc -l <"$compiled")
if [ "$done_count" -lt "$count" ]; then
  scope="the $done_count most recently changed of the $count source files (no time was left"
  scope+=" for the rest)"
else
  scope="the $count source files"
fi
failed=("$failures"/*)
if [ ! -e "${failed[0]}" ]; then
  echo "Each of $scope compiles on its own."
  exit 0
fi
for log in "${failed[@]}"; do
  file=$(basename "$log" | tr : /)
  echo "$file does not compile on its own: it uses what only a file merged before it in its"
  echo "unity unit includes or declares. Include in it the header of each name the errors name:"
  sed 's/^/    /' "$log"
done
echo "Not compiling on their own: ${#failed[@]} of $scope (listed above). Each compiles only"
echo "beside others in the unity build, and stops the default build."
exit 1
