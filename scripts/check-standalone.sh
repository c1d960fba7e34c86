#!/usr/bin/env bash
# check-standalone.sh [--seconds N] [build-dir [extra cmake arguments...]]: compiles every
# source file of the default build, and the fuzz targets' that the sanitizer build replays, each on
# its own and for syntax only, and fails naming each file that does not compile so.
# The test command's and the sanitizer script's builds merge a target's files eight to a unit
# (QUILLFERN_UNITY_BUILD), where a file sees what the files merged before it include and declare:
# a file that uses a header it does not include passes there, and stops the default build, which
# compiles each file on its own. The build folder (build-standalone/ unless named) is configured
# only: nothing the files include is generated at build time.
# A file that compiled on its own stops doing so only when it or a header it includes changes. The
# files the newest change touches come first, and are always compiled: those the newest commit or a
# change not yet committed changed, and those that include a header it changed. The others follow
# newest first: by the last commit that changed the file or a header it includes, directly or through
# others. With --seconds, none of the others is begun N seconds after the first compile began (the
# configuring and the ordering do not count), and the summary says how many were compiled
# (scripts/test.sh cannot give all of them the time: they take about twice its sanitizer build's
# processor time).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=""
if [ "${1:-}" = --seconds ]; then
  seconds=${2:-}
  if ! [[ $seconds =~ ^[0-9]+$ ]]; then
    echo "usage: check-standalone.sh [--seconds N] [build-dir [extra cmake arguments...]]: N is a whole" \
      "number of seconds, not '$seconds'" >&2
    exit 2
  fi
  shift 2
fi
dir=${1:-$root/build-standalone}
shift || true
jobs=$(nproc)

cmake -S "$root" -B "$dir" -G Ninja -DQUILLFERN_UNITY_BUILD=OFF -DQUILLFERN_FUZZ_REPLAY=ON "$@" \
  >/dev/null
commands="$dir/compile_commands.json"

# "<newest> <index>" for each compile command, those the newest change touches (1) first, then the
# others newest first; outside a git checkout, all of them (1) in CMake's order.
newest_first() {
  {
    if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
      {
        if git -C "$root" rev-parse --verify -q HEAD^ >/dev/null; then
          git -C "$root" diff --name-only HEAD^ HEAD
        else
          git -C "$root" show --name-only --format= HEAD
        fi
        git -C "$root" diff --name-only HEAD
        git -C "$root" ls-files --others --exclude-standard
      } | sed 's/^/N /'
      echo "T $(date +%s)"
      git -C "$root" diff --name-only HEAD
      git -C "$root" log --format='T %ct' --name-only
      git -C "$root" ls-files '*.h' '*.cpp' '*.c' | sed 's/^/F /'
      (cd "$root" && git ls-files -z '*.h' '*.cpp' '*.c' \
        | xargs -0 grep -HoE '^#include "[^"]+"' || true) | sed -E 's/^([^:]*):#include "(.*)"$/I \1 \2/'
    else
      jq -r --arg root "$root/" '.[].file | ltrimstr($root) | "N \(.)"' "$commands"
    fi
    jq -r --arg root "$root/" 'to_entries[] | "C \(.key) \(.value.file | ltrimstr($root))"' \
      "$commands"
  } | awk -f "$root/scripts/newest-first.awk" | sort -s -rn -k1,1 -k2,2 | cut -d' ' -f1,3
}

failures="$dir/standalone-failures"
compiled="$dir/standalone-compiled"
out_of_time="$dir/standalone-out-of-time"
rm -rf "$failures" "$compiled" "$out_of_time"
mkdir -p "$failures"
: >"$compiled"
# compile_alone <newest> <source> <folder> <command>: the command CMake compiles the source with, run
# in its folder with code generation left out; on failure the compiler's output is kept for the
# summary. A file the newest change does not touch is not begun past the deadline: it ends with
# 255, on which xargs begins no other.
compile_alone() {
  local output
  if [ "$1" = 0 ] && [ -n "$deadline" ] && [ "$(date +%s)" -ge "$deadline" ]; then
    : >"$out_of_time"
    return 255
  fi
  if ! output=$(cd "$3" && eval "$4 -fsyntax-only" 2>&1); then
    printf '%s\n' "$output" >"$failures/$(printf '%s' "${2#"$root"/}" | tr / :)"
  fi
  echo "$2" >>"$compiled"
}
export -f compile_alone
order=$(newest_first | jq -R -s -c '[splits("\n") | select(length > 0) | split(" ") | map(tonumber)]')
newest_count=$(jq -n --argjson order "$order" '[$order[] | select(.[0] == 1)] | length')
jq -j --argjson order "$order" \
  '. as $all | $order[] | "\(.[0])\u0000\($all[.[1]].file)\u0000\($all[.[1]].directory)\u0000\($all[.[1]].command)\u0000"' \
  "$commands" >"$dir/standalone-commands"
deadline=""
[ -z "$seconds" ] || deadline=$(($(date +%s) + seconds))
export root deadline failures compiled out_of_time
pass=0
xargs -0 -n 4 -P "$jobs" bash -c 'compile_alone "$@"' compile_alone <"$dir/standalone-commands" \
  2> >(grep -v 'exited with status 255' >&2) || pass=$?
# xargs answers 124 for a command that ended with 255: the deadline, and only that, is no failure.
if [ "$pass" -ne 0 ] && ! { [ "$pass" -eq 124 ] && [ -e "$out_of_time" ]; }; then
  echo "Compiling the files each on its own failed (xargs ended with $pass) before every file due" \
    "was compiled." >&2
  exit 1
fi

count=$(jq length "$commands")
done_count=$(wc -l <"$compiled")
if [ "$done_count" -eq 0 ]; then
  echo "No source file was compiled on its own (the build lists $count)." >&2
  exit 1
fi
# Which files were compiled, for the summary's last lines.
compiled_files() {
  if [ "$done_count" -eq "$count" ]; then
    echo "All $count source files of the build were compiled."
    return
  fi
  local parts=()
  [ "$newest_count" -eq 0 ] ||
    parts+=("the $newest_count that the newest change touches (in the file or in a header it includes)")
  [ "$done_count" -eq "$newest_count" ] ||
    parts+=("the $((done_count - newest_count)) most recently changed of the others")
  echo "$done_count of the $count source files of the build were compiled: ${parts[0]}${parts[1]:+ and ${parts[1]}}."
  echo "No time was left for the other $((count - done_count))."
}
failed=("$failures"/*)
if [ ! -e "${failed[0]}" ]; then
  echo "Each source file compiled compiles on its own."
  compiled_files
  exit 0
fi
for log in "${failed[@]}"; do
  file=$(basename "$log" | tr : /)
  echo "$file does not compile on its own: it uses what only a file merged before it in its"
  echo "unity unit includes or declares. Include in it the header of each name the errors name:"
  sed 's/^/    /' "$log"
done
echo "Not compiling on their own: ${#failed[@]} (listed above). Each compiles only beside others in"
echo "the unity build, and stops the default build."
compiled_files
exit 1
