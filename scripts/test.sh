#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test: once in a normal build (GUI tests under
# Xvfb), once more with AddressSanitizer and UndefinedBehaviorSanitizer for everything but the GUI,
# whose code that build leaves out. The sanitizer build also replays every fuzz target over its
# committed corpus and a fixed set of variations of it (CTest label "fuzz"), so that an input that
# once broke a reader, committed to the corpus, fails the run; scripts/fuzz.sh does the fuzzing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-dependencies.sh"

export GDK_BACKEND=x11 NO_AT_BRIDGE=1
jobs=$(nproc)

# Line tables are all a test run needs (crash reports name functions from the symbol table), and
# full debug information makes every compile a fifth to a third slower.
lines_only="-O2 -g1 -DNDEBUG"
"$root/scripts/build.sh" build -DCMAKE_C_FLAGS_RELWITHDEBINFO="$lines_only" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$lines_only"
xvfb-run -a -s "-screen 0 1600x1200x24" ctest --test-dir build --output-on-failure -j "$jobs"

"$root/scripts/build.sh" build-asan -DQUILLFERN_SANITIZE=address,undefined -DQUILLFERN_BENCH=OFF -DQUILLFERN_GUI=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE gui
