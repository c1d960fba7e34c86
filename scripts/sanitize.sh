#!/usr/bin/env bash
# Builds the whole program, the GUI and every test binary included (the states' tests too), under
# AddressSanitizer + UndefinedBehaviorSanitizer in build-sanitize-address/ and under
# ThreadSanitizer in build-sanitize-thread/, and runs every test in both, the GUI tests under Xvfb.
# It takes far longer than scripts/test.sh, which leaves the GUI and the states' tests out of its
# sanitizer build for time. The address tests run while the thread build compiles, the build at a
# lower priority, each in a session of its own (scripts/stages.sh). What libraries outside the
# project do themselves is left out by scripts/lsan.supp and scripts/tsan.supp, which say why for
# each; a race or leak in the project's code fails the run, also where a library called that code
# (tests/sanitizers checks that it is reported).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-dependencies.sh"
source "$root/scripts/stages.sh"
stages_begin

export GDK_BACKEND=x11 NO_AT_BRIDGE=1
# No session bus: starting sound, SDL connects to it, and without an address libdbus forks to
# launch one. A child forked while another thread holds one of ThreadSanitizer's own locks spins on
# that lock for good (a GUI test hung so for 43 minutes). The tests need no session bus.
export DBUS_SESSION_BUS_ADDRESS=disabled:
jobs=$(nproc)
# Benchmarks measure speed, which a sanitizer build does not have; everything else is built.
common=(-DQUILLFERN_BENCH=OFF -DQUILLFERN_UNITY_BUILD=ON -DQUILLFERN_GUI=ON
  -DQUILLFERN_SANITIZED_TESTS_ELSEWHERE=OFF -DQUILLFERN_UNSANITIZED_TESTS_ELSEWHERE=OFF)

# -noreset: an X server that starts over when its last client leaves drops a program connecting
# meanwhile (scripts/test.sh says more).
run_tests=(xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" ctest --output-on-failure -j "$jobs" --test-dir)

# What each suppression silenced in a build's run, summed over its test processes from CTest's
# record of every test's whole output (the passed tests' too): ThreadSanitizer's "N race:library"
# lines and LeakSanitizer's "count bytes template" rows, which each process prints at its exit.
suppressions_used() { # <build folder>
  awk '
    /^ThreadSanitizer: Matched [0-9]+ suppressions/ { tsan = 1; next }
    tsan && /^[0-9]+ [a-z_]+:[^ ]+$/ { count[$2] += $1; next }
    { tsan = 0 }
    /^Suppressions used:/ { lsan = 1; next }
    lsan && /^ *count +bytes +template$/ { next }
    lsan && /^ *[0-9]+ +[0-9]+ +[^ ]+$/ { count["leak:" $3] += $1; bytes["leak:" $3] += $2; next }
    { lsan = 0 }
    END { for (s in count) printf "  %s: %d%s\n", s, count[s], (s in bytes) ? ", " bytes[s] " bytes" : "" }
  ' "$1/Testing/Temporary/LastTest.log" | sort
}

run_here "$root/scripts/build.sh" build-sanitize-address -DQUILLFERN_SANITIZE=address,undefined "${common[@]}"
address_log="$root/build-sanitize-address/test-run.log"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp" \
  start_stage 0 "${run_tests[@]}" build-sanitize-address >"$address_log" 2>&1
address_tests=$!
start_stage 19 "$root/scripts/build.sh" build-sanitize-thread -DQUILLFERN_SANITIZE=thread "${common[@]}"
thread_build_stage=$!

thread_build=0
wait "$thread_build_stage" || thread_build=$?
address_result=0
wait "$address_tests" || address_result=$?
cat "$address_log"
if [ "$thread_build" -ne 0 ]; then
  exit "$thread_build"
fi

thread_log="$root/build-sanitize-thread/test-run.log"
thread_result=0
TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp second_deadlock_stack=1 print_suppressions=1" \
  run_here "${run_tests[@]}" build-sanitize-thread >"$thread_log" 2>&1 || thread_result=$?
cat "$thread_log"
echo "AddressSanitizer + UndefinedBehaviorSanitizer: $(grep 'tests passed' "$address_log" || true)"
echo "LeakSanitizer's suppressions used:"
suppressions_used build-sanitize-address
echo "ThreadSanitizer: $(grep 'tests passed' "$thread_log" || true)"
echo "ThreadSanitizer's suppressions used:"
suppressions_used build-sanitize-thread
[ "$address_result" -eq 0 ] && [ "$thread_result" -eq 0 ]
