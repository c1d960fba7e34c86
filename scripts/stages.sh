# Sourced by scripts/test.sh and scripts/sanitize.sh: stages that run beside each other, each in a
# session of its own at its own priority (scripts/stage.sh), and the end of everything the command
# started, however it ends.
#
# Every process the command starts carries the run's mark in its environment (QUILLFERN_TEST_RUN),
# in whatever session it runs: a stage's, or one a program of the run made for a process of its own
# (the program starts its emulator so). When the command ends, by its end or by SIGHUP, SIGINT or
# SIGTERM, every process that carries the mark is ended (SIGTERM, then SIGKILL after 10 s). A guard
# in a session of its own does the same once the command is gone without that (SIGKILL), within a
# second.

# The processes that carry the run's mark, but the shell that asks.
run_processes() {
  local pid
  for pid in $(grep -lszxF "QUILLFERN_TEST_RUN=$QUILLFERN_TEST_RUN" /proc/[0-9]*/environ | cut -d/ -f3); do
    # The search's own processes have ended by now.
    if [ "$pid" != "$$" ] && [ "$pid" != "$BASHPID" ] && [ -e "/proc/$pid" ]; then
      echo "$pid"
    fi
  done
}

end_run_processes() {
  local pids
  pids=$(run_processes)
  [ -n "$pids" ] || return 0
  # shellcheck disable=SC2086 # one PID a word
  kill -TERM $pids 2>/dev/null || true
  for _ in $(seq 100); do
    pids=$(run_processes)
    [ -n "$pids" ] || return 0
    sleep 0.1
  done
  # shellcheck disable=SC2086
  kill -KILL $pids 2>/dev/null || true
}

# Marks the run and sets up its end. The command's own EXIT trap is this one's.
stages_begin() {
  QUILLFERN_TEST_RUN="$$.$(date +%s%N)"
  export QUILLFERN_TEST_RUN
  trap end_run_processes EXIT
  trap 'echo "Ended by SIGHUP: ending what the run started." >&2; exit 129' HUP
  trap 'echo "Ended by SIGINT: ending what the run started." >&2; exit 130' INT
  trap 'echo "Ended by SIGTERM: ending what the run started." >&2; exit 143' TERM
  local stages
  stages=$(dirname "${BASH_SOURCE[0]}")/stages.sh
  setsid bash -c 'source "$1"; while kill -0 "$2" 2>/dev/null; do sleep 1; done; end_run_processes' \
    guard "$stages" "$$" </dev/null >/dev/null 2>&1 &
}

# start_stage NICE COMMAND...: the command in the background, in a session of its own at the nice
# value NICE (its PID: $!). The caller redirects its output.
start_stage() {
  setsid --wait "$(dirname "${BASH_SOURCE[0]}")/stage.sh" "$@" &
}

# run_here COMMAND...: the command in this session, waited for so that a signal to the command's
# shell is taken at once rather than once the command has ended.
run_here() {
  "$@" &
  wait $!
}
