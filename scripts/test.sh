#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test once, in the build that checks it most
# strictly at a cost a small machine can bear (the few that share a file with a test the sanitizers
# skip run in both):
# - the sanitizer build (build-asan/, AddressSanitizer and UndefinedBehaviorSanitizer) runs every
#   test that opens no window but the states' (QUILLFERN_UNSANITIZED_TESTS_ELSEWHERE), and replays
#   every fuzz target over its committed corpus and a fixed set of variations of it (CTest label
#   "fuzz"), so that an input that once broke a reader, committed to the corpus, fails the run;
#   scripts/fuzz.sh does the fuzzing. It leaves out the GUI.
# - the normal build (build/) runs the GUI tests under Xvfb, the states' tests (the sanitizers make
#   them about six times as slow: tests/assistant/states/CMakeLists.txt says why) and the files that
#   hold tests the sanitizers skip (QUILLFERN_SANITIZED_TESTS_ELSEWHERE: it compiles no other test
#   binary).
# Both builds compile every target as unity units (QUILLFERN_UNITY_BUILD).
# The GUI tests run while the sanitizer build compiles, at a higher priority: the longest of them
# mostly wait for the program they drive.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-dependencies.sh"

# The stages that run beside each other each run in a session of its own, at their own priority
# (scripts/stages.sh); whatever the command started ends with it.
source "$root/scripts/stages.sh"
stages_begin

# The files of the default build compiled each on its own, for syntax only, first (and failing the
# command at once): both builds below merge a target's files into units, where a file may use a
# header that only a file merged before it includes, and the default build, which compiles each file
# on its own, then stops at it. All of them take about twice the sanitizer build's processor time,
# which the command's time on a small machine cannot spare: the files the newest change touches are
# compiled, then the most recently changed of the others for 20 seconds (scripts/check-standalone.sh,
# in build-standalone/). A file compiles on its own until it or a header it includes changes, so
# the newest are the ones to check.
run_here "$root/scripts/check-standalone.sh" --seconds 20

export GDK_BACKEND=x11 NO_AT_BRIDGE=1
jobs=$(nproc)

# Line tables are all a test run needs (crash reports name functions from the symbol table), and
# full debug information makes every compile a fifth to a third slower.
lines_only="-O2 -g1 -DNDEBUG"
# Unity units: a test run compiles every file once, and a merged unit parses the heavy headers once
# for several of them.
run_here "$root/scripts/build.sh" build -DQUILLFERN_SANITIZED_TESTS_ELSEWHERE=ON -DQUILLFERN_UNITY_BUILD=ON \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$lines_only" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$lines_only"
# Each X server runs with -noreset: by default it starts over whenever its last client leaves, and
# a program that connects meanwhile is dropped before it is answered (its toolkit then cannot
# start), which happens when one test's windows close as the next test opens its own.
# The program's runs on the stand-ins (CTest label "standins": the faulted run, the end-to-end run and
# run.sh's) judge the program by limits in game time, which runs ten times as fast as real time: on a
# small machine the other tests and the sanitizer build, run beside them, would take the cores they
# need and stretch their game time (screenshots answered too late, the emulator restarted in a
# battle). They run at normal priority with an X server of their own, the other tests just below
# them, and the sanitizer build at the lowest priority, each of the three in a session of its own, so
# that its priority holds where the kernel groups processes by session. Each run on the stand-ins
# brings an emulator, a server and the program with its X server: on fewer than four cores two of
# them beside each other keep one another from a processor for seconds, so there they run one at a
# time.
# A passing run's warnings (an end-to-end run played again, and why) go into its log as well. CTest
# prints no output of a passing test, and the build's LastTest.log, which keeps it, is written by both
# CTest runs below at once: the warnings come from this run's own JUnit file.
standins_log="$root/build/test-run-standins.log"
standins_junit="$root/build/test-run-standins.xml"
rm -f "$standins_junit"
standins_jobs=$jobs
if [ "$jobs" -lt 4 ]; then
  standins_jobs=1
fi
start_stage 0 xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" ctest --test-dir build --output-on-failure \
  -j "$standins_jobs" -L standins --output-junit "$standins_junit" --test-output-size-passed 100000000 \
  >"$standins_log" 2>&1
standins_tests=$!
normal_log="$root/build/test-run.log"
start_stage 5 xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" ctest --test-dir build --output-on-failure \
  -j "$jobs" -LE standins >"$normal_log" 2>&1
normal_tests=$!
start_stage 19 "$root/scripts/build.sh" build-asan -DQUILLFERN_SANITIZE=address,undefined -DQUILLFERN_BENCH=OFF \
  -DQUILLFERN_GUI=OFF -DQUILLFERN_UNSANITIZED_TESTS_ELSEWHERE=ON -DQUILLFERN_UNITY_BUILD=ON
sanitizer_build_stage=$!

sanitizer_build=0
wait "$sanitizer_build_stage" || sanitizer_build=$?
normal_result=0
wait "$normal_tests" || normal_result=$?
standins_result=0
wait "$standins_tests" || standins_result=$?
if [ -f "$standins_junit" ]; then
  sed -n "/^warning: /{s/&lt;/</g; s/&gt;/>/g; s/&quot;/\"/g; s/&apos;/'/g; s/&amp;/\&/g; p}" "$standins_junit" \
    >>"$standins_log"
fi
cat "$normal_log" "$standins_log"
for result in "$normal_result" "$standins_result" "$sanitizer_build"; do
  [ "$result" -eq 0 ] || exit "$result"
done

ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" \
  run_here ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE gui
