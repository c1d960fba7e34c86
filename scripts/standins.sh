#!/usr/bin/env bash
# standins.sh start|stop RUN-FOLDER [BUILD-FOLDER]
#
# start: makes RUN-FOLDER/home a home for the program (the build's data, the default configuration
#   pointed at the stand-in server, the interface in English), installs the stand-in emulator with
#   the stand-in game in RUN-FOLDER/emulator (with no lifetime of its own: `stop` ends it) and starts
#   it, set up as the program sets it up (its key mappings in place), and starts the stand-in server
#   on loopback (its output in RUN-FOLDER/server/output). Then run the program with
#   QUILLFERN_HOME=RUN-FOLDER/home. A start that fails ends what it had started.
# stop: quits the emulator and ends the server; what does not end is ended (TERM, then KILL), every
#   emulator started in RUN-FOLDER that still runs among it, and the script fails naming what still
#   runs. Only what it started is signalled: a PID it recorded
#   that another process holds now is said and left alone.
#
# Nothing that outlives the script keeps its standard streams: `$(standins.sh start ...)` returns.
#
# The environment reaches the stand-ins: QUILLFERN_TIME_SCALE speeds them up with the program, and
# XDG_RUNTIME_DIR is where the program finds the emulator's window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { echo "usage: standins.sh start|stop RUN-FOLDER [BUILD-FOLDER]" >&2; exit 2; }
command=$1
run=$(realpath -m "$2")
build=$(realpath -m "${3:-$root/build}")
home="$run/home"
emulator="$run/emulator"
server="$run/server"
# The emulator's tools keep their registry values beside the program's, in the home's registry file
# (without it they would make one in the current folder).
export QUILLFERN_HOME="$home"

wait_for_line() { # file pattern seconds
  local deadline=$((SECONDS + $3))
  until grep -q "$2" "$1" 2>/dev/null; do
    [ $SECONDS -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

value_of() { # file prefix
  sed -n "s/^$2 //p" "$1" | head -n 1
}

start_time_of() { # pid: when the process started (field 22 of /proc/PID/stat, clock ticks after boot)
  local stat fields
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  read -ra fields <<<"${stat##*) }"
  echo "${fields[19]}"
}

# A PID alone may name another process by the time stop reads it: the system gives the PID of a
# process that ended to a later one. With its start time it names only the process started here.
record() { # pid file
  echo "$1" >"$2"
  start_time_of "$1" >"$2.start-time"
}

recorded_start() { # file: the start time recorded beside the PID, nothing when none was
  cat "$1.start-time" 2>/dev/null || true
}

start() {
  mkdir -p "$home" "$emulator" "$server"
  rm -f "$home/Quillfern.ini"
  cmake -DDATA="$root/data" -DPACKAGE="$build/data/data.pkg" \
        -DCONFIG="$root/assistant/app/program/Quillfern.ini" -DHOME="$home" \
        -P "$root/assistant/app/program/LayOutHome.cmake"
  # No translation catalogues ship: the demo speaks English from its first start.
  if [ ! -f "$home/registry.ini" ]; then
    printf '[HKEY_CURRENT_USER\\Software\\Orvane\\Quillfern]\r\n"Language"=dword:00000001\r\n' >"$home/registry.ini"
  fi

  # The server reads commands from its input and ends with it: a sleeping writer keeps it open.
  rm -f "$server/input" "$server/output"
  mkfifo "$server/input"
  "$build/tools/standin-server/standin-server" --host 127.0.0.1 --port 0 --secure-port 0 \
      --accounts "$server/accounts.txt" <"$server/input" >"$server/output" 2>&1 &
  record $! "$server/pid"
  sleep infinity >"$server/input" </dev/null 2>/dev/null &
  record $! "$server/input.pid"
  trap 'stop || true' EXIT
  if ! wait_for_line "$server/output" '^ready' 30; then
    echo "standins.sh: the stand-in server did not start:" >&2
    cat "$server/output" >&2
    exit 1
  fi
  local plain secure fingerprint
  plain=$(value_of "$server/output" plain)
  secure=$(value_of "$server/output" secure)
  fingerprint=$(value_of "$server/output" fingerprint)
  cat >>"$home/Quillfern.ini" <<INI

[GameServer]
GameServer_Shanghai = 127.0.0.1:$plain
GameServer_Shanghai_2 = 127.0.0.1:$plain
GameServer_Singapore = 127.0.0.1:$plain
GameServer_Security = 127.0.0.1:$secure
ServerKeyFingerprint = $fingerprint
INI

  local scenario="$root/tools/standin-emulator/scenarios/game.json"
  [ -f "$scenario" ] || scenario="$root/tools/standin-emulator/scenarios/startup.json"
  "$build/tools/standin-emulator/standin-emulator" install --home "$emulator" \
      --scenario "$scenario" --lifetime-seconds 31536000
  # The program puts the key mappings in place when the first zoom-out fails, and then restarts the
  # emulator: a first Start that plays at once needs them there already. The home's game client is
  # the default one, whose package the stand-in game runs.
  cp "$home/data/keyMapping.cfg" "$emulator/user/BlueStacks/UserData/InputMapper/com.supercell.clashofclans.cfg"
  # The emulator outlives this script: nothing it inherits may be its caller's output, which a
  # reader would otherwise wait on until the emulator ends.
  if ! "$emulator/install/HD-StartLauncher.exe" </dev/null >"$emulator/launcher.log" 2>&1; then
    echo "standins.sh: the stand-in emulator did not start:" >&2
    cat "$emulator/launcher.log" >&2
    exit 1
  fi
  trap - EXIT
  echo "standins.sh: the stand-ins run; the program's home (QUILLFERN_HOME): $home"
}

running() { # pid: a process that ended but is not reaped yet no longer runs
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
  [ -n "$state" ] && [ "$state" != Z ]
}

ours() { # pid start-time pattern: the process recorded still runs (the PID has the start time
         # recorded and its command line names the pattern), not another that took its PID since
  local command_line
  running "$1" && [ "$(start_time_of "$1")" = "$2" ] || return 1
  command_line=$(tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null) || return 1
  [[ $command_line == *"$3"* ]]
}

wait_gone() { # pid start-time pattern tenths-of-a-second
  for _ in $(seq "$4"); do
    ours "$1" "$2" "$3" || return 0
    sleep 0.1
  done
  ! ours "$1" "$2" "$3"
}

signal_ours() { # signal pid start-time pattern
  if ours "$2" "$3" "$4"; then
    kill "-$1" "$2" 2>/dev/null || true
  fi
}

# A recorded PID that runs another process now (ours ended and the system gave its PID to a later
# one) is said and left alone; false when it is ours.
another_holds() { # what pid start-time pattern
  ours "$2" "$3" "$4" && return 1
  if running "$2"; then
    echo "standins.sh: PID $2, recorded for $1, is another process now: left alone" >&2
  fi
}

end_process() { # what pid start-time pattern: gives it 5 s to end by itself, then ends it; fails
                # when it still runs
  another_holds "$@" && return 0
  shift
  wait_gone "$@" 50 && return 0
  signal_ours TERM "$@"
  wait_gone "$@" 50 && return 0
  signal_ours KILL "$@"
  wait_gone "$@" 20
}

stop() {
  local left=()
  if [ -x "$emulator/install/HD-Quit.exe" ]; then
    "$emulator/install/HD-Quit.exe" || true
    # The quit tool returns as the emulator lets go of it, a moment before its process ends, or
    # gives up on an emulator that does not quit. Each emulator that starts (the program restarts
    # it at times) names itself in its input log: "started PID WIDTHxHEIGHT start-time TICKS".
    # Every one that still runs is ended, not only the last: the quit reaches only the one that
    # takes the emulator's commands.
    local started=() emulator_pid emulator_start i
    mapfile -t started < <(grep -a '^started ' "$emulator/input.log" 2>/dev/null || true)
    for i in "${!started[@]}"; do
      read -r _ emulator_pid _ _ emulator_start _ <<<"${started[$i]}"
      [ -n "$emulator_pid" ] || continue
      # An earlier one that ended is said nothing of, even when another process holds its PID now.
      if [ "$i" -lt $((${#started[@]} - 1)) ] && ! ours "$emulator_pid" "$emulator_start" "$emulator"; then
        continue
      fi
      end_process "the stand-in emulator" "$emulator_pid" "$emulator_start" "$emulator" ||
        left+=("the stand-in emulator ($emulator_pid)")
    done
  fi
  if [ -f "$server/input.pid" ]; then
    local writer writer_start
    writer=$(cat "$server/input.pid")
    writer_start=$(recorded_start "$server/input.pid")
    another_holds "the server's input writer" "$writer" "$writer_start" "sleep infinity" ||
      kill -TERM "$writer" 2>/dev/null || true
    rm -f "$server/input.pid" "$server/input.pid.start-time"
  fi
  if [ -f "$server/pid" ]; then
    local pid
    pid=$(cat "$server/pid")
    # It ends by itself once its input is closed.
    if end_process "the stand-in server" "$pid" "$(recorded_start "$server/pid")" "$server/accounts.txt"; then
      rm -f "$server/pid" "$server/pid.start-time"
    else
      left+=("the stand-in server ($pid)")
    fi
  fi
  if [ ${#left[@]} -gt 0 ]; then
    echo "standins.sh: still running after TERM and KILL: ${left[*]}" >&2
    return 1
  fi
}

case $command in
  start) start ;;
  stop) stop ;;
  *) echo "usage: standins.sh start|stop RUN-FOLDER [BUILD-FOLDER]" >&2; exit 2 ;;
esac
