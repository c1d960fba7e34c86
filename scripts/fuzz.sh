#!/usr/bin/env bash
# fuzz.sh [options] [target|all] [seconds]: builds the libFuzzer targets of fuzz/ (clang 14, with
# AddressSanitizer and UndefinedBehaviorSanitizer, in build-fuzz/) and runs one or all of them for
# the given seconds each (default 60), then prints executions, executions per second and coverage
# for each. Exits with 1 when a target found a crash, leak, hang (one input running for a minute)
# or sanitizer report.
#
#   --runs N    stop each target after N executions instead, or after the seconds when they are
#               given too, whichever comes first
#   --jobs J    run J targets at a time (default 1)
#   --brief     every target over its committed corpus, then fresh inputs up to a fixed number
#               of runs from a fixed seed, all cores in parallel (scripts/test.sh replays the
#               corpus without libFuzzer, in its sanitizer build)
#   --seeds     rewrite the seed corpus (fuzz/corpus/<target>/seed-*) and stop
#   --list      print the target names and stop
#
# A run reads fuzz/corpus/<target>/ (and fuzz/dict/<target>.dict when there is one); what it adds
# goes to build-fuzz/corpus/<target>/, never to the committed corpus. Logs are kept in
# build-fuzz/logs/, and inputs that broke a target in build-fuzz/artifacts/<target>/.
# QUILLFERN_FUZZ_BUILD names another build folder (a long run can keep its binaries while the
# targets are rebuilt).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLFERN_FUZZ_BUILD:-"$root/build-fuzz"}

brief_runs=50000
runs=""
jobs=1
mode=run
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --brief) mode=brief; runs=$brief_runs; jobs=$(nproc); shift ;;
    --seeds) mode=seeds; shift ;;
    --list) mode=list; shift ;;
    -h|--help) sed -n '2,21p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
which=${1:-all}
seconds=${2:-}
[ -n "$runs" ] || seconds=${seconds:-60}

all_targets=$(cd "$root/fuzz/corpus" && ls)
if [ "$mode" = list ]; then
  echo "$all_targets"
  exit 0
fi
if [ "$which" = all ]; then
  targets=$all_targets
elif [ -d "$root/fuzz/corpus/$which" ]; then
  targets=$which
else
  echo "fuzz.sh: no target '$which' (fuzz.sh --list)" >&2
  exit 2
fi

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DQUILLFERN_FUZZ=ON -DQUILLFERN_TESTS=OFF -DQUILLFERN_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target fuzz fuzz_seeds

if [ "$mode" = seeds ]; then
  find "$root/fuzz/corpus" -name 'seed-*' -delete
  "$build/fuzz/fuzz_seeds" "$root/fuzz/corpus"
  echo "fuzz.sh: seeds written to fuzz/corpus/"
  exit 0
fi

# A freed block stays poisoned while 64 MiB of others are freed after it, far more than one input
# of any target frees, so a use after free within an input is still caught; with the default
# 256 MiB the allocator hands out fresh pages so often that the scenario reader spends about a
# third of its time in page faults.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=64}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# Reports name functions and lines only through LLVM's symbolizer (package llvm-14).
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi
mkdir -p "$build/logs"

# Runs one target and prints its summary line; the exit status tells whether it held.
run_target() {
  local target=$1 log="$build/logs/$1.log" scratch args status=0
  if [ "$mode" = brief ]; then
    scratch=$(mktemp -d)
    args=(-seed=1)
  else
    scratch="$build/corpus/$target"
    mkdir -p "$scratch"
    args=()
  fi
  mkdir -p "$build/artifacts/$target"
  [ -n "$runs" ] && args+=(-runs="$runs")
  [ -n "$seconds" ] && args+=(-max_total_time="$seconds")
  [ -f "$root/fuzz/dict/$target.dict" ] && args+=(-dict="$root/fuzz/dict/$target.dict")
  "$build/fuzz/fuzz_$target" "${args[@]}" -timeout=60 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target/" "$scratch" "$root/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  [ "$mode" = brief ] && rm -rf "$scratch"
  local executions speed coverage features
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  features=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  local verdict=ok
  if [ $status -ne 0 ]; then
    verdict="FAILED (exit $status, see $log)"
  fi
  printf '%-18s %12s %10s %8s %8s  %s\n' "$target" "${executions:--}" "${speed:--}" "${coverage:--}" \
    "${features:--}" "$verdict"
  return $status
}

printf '%-18s %12s %10s %8s %8s  %s\n' target executions exec/s cov ft result
failed=0
running=0
for target in $targets; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
