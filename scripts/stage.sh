#!/usr/bin/env bash
# stage.sh NICE COMMAND...: runs the command at the nice value NICE (0 to 19), in the session it is
# started in, and gives that session's scheduling group (the kernel's autogroup) the same nice value.
# Started with setsid, a stage of scripts/test.sh has a session of its own.
# Where the kernel groups processes by session (kernel.sched_autogroup_enabled, on by default), each
# session competes for the processors as one, whatever the nice values of its processes: only the
# group's own value ranks the stage against the others. Where it does not, the processes' values do.
# So both are set, and the stage runs at the same priority either way. Any user may raise the value
# of a group of its own session; without CAP_SYS_ADMIN the kernel takes one such change a tenth of a
# second for the whole machine, so a change refused for that is tried again.
set -euo pipefail
nice=$1
shift
if [ "$nice" -ne 0 ] && [ -e /proc/self/autogroup ]; then
  set_group_nice() { echo "$nice" >/proc/self/autogroup; } 2>/dev/null
  for _ in $(seq 100); do
    set_group_nice && break
    sleep 0.1
  done
  grep -q " nice $nice\$" /proc/self/autogroup ||
    echo "stage.sh: the session's scheduling group kept $(cat /proc/self/autogroup) (wanted nice $nice)" >&2
fi
exec nice -n "$nice" "$@"
