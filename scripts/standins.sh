#!/usr/bin/env bash
# standins.sh start|stop RUN-FOLDER [BUILD-FOLDER]
#
# start: makes RUN-FOLDER/home a home for the program (the build's data, the default configuration
#   pointed at the stand-in server, the interface in English), installs the stand-in emulator with
#   the stand-in game in RUN-FOLDER/emulator (with no lifetime of its own: `stop` ends it) and starts
#   it, set up as the program sets it up (its key mappings in place), and starts the stand-in server
#   on loopback (its output in RUN-FOLDER/server/output). Then run the program with
#   QUILLFERN_HOME=RUN-FOLDER/home. A start that fails ends what it had started.
# stop: quits the emulator and ends the server; what does not end is ended (TERM, then KILL), and
#   the script fails naming what still runs.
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
  echo $! >"$server/pid"
  sleep infinity >"$server/input" </dev/null 2>/dev/null &
  echo $! >"$server/input.pid"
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

wait_gone() { # pid tenths-of-a-second
  for _ in $(seq "$2"); do
    running "$1" || return 0
    sleep 0.1
  done
  ! running "$1"
}

end_process() { # pid: gives it 5 s to end by itself, then ends it; fails when it still runs
  wait_gone "$1" 50 && return 0
  kill -TERM "$1" 2>/dev/null || true
  wait_gone "$1" 50 && return 0
  kill -KILL "$1" 2>/dev/null || true
  wait_gone "$1" 20
}

stop() {
  local left=()
  if [ -x "$emulator/install/HD-Quit.exe" ]; then
    "$emulator/install/HD-Quit.exe" || true
    # The quit tool returns as the emulator lets go of it, a moment before its process ends, or
    # gives up on an emulator that does not quit.
    local emulator_pid
    emulator_pid=$(sed -n 's/^started \([0-9]*\) .*/\1/p' "$emulator/input.log" 2>/dev/null | tail -n 1)
    if [ -n "$emulator_pid" ] && grep -qaF "$emulator" "/proc/$emulator_pid/cmdline" 2>/dev/null; then
      end_process "$emulator_pid" || left+=("the stand-in emulator ($emulator_pid)")
    fi
  fi
  if [ -f "$server/input.pid" ]; then
    kill "$(cat "$server/input.pid")" 2>/dev/null || true
    rm -f "$server/input.pid"
  fi
  if [ -f "$server/pid" ]; then
    local pid
    pid=$(cat "$server/pid")
    # It ends by itself once its input is closed.
    if end_process "$pid"; then
      rm -f "$server/pid"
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
