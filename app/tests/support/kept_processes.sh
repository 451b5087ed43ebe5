# Sourced by the tests that start processes in the background and stop what
# is left of them at their end. By then a bare process id can name another
# process: the program of an early step ended long ago, and ids come round
# (within minutes where pid_max is 32768, with other tests spawning beside),
# so a stale kill could take another test's X server or program. Each process
# is kept with its start time, and only one that still has both is signalled.
# shellcheck shell=bash

kept_processes=()

# The start time of a process, in clock ticks since boot; empty once it has gone.
process_start_time() {
  local stat fields
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  # The name, in parentheses, may hold blanks: the fields after it are counted.
  read -r -a fields <<<"${stat##*) }"
  echo "${fields[19]}"
}

# keep_process PID...: stopped by stop_kept_processes unless gone before.
keep_process() {
  local pid
  for pid in "$@"; do kept_processes+=("$pid:$(process_start_time "$pid")"); done
}

# stop_kept_processes [SIGNAL]: signals each kept process still running (TERM by default).
stop_kept_processes() {
  local entry pid started
  for entry in "${kept_processes[@]}"; do
    pid=${entry%%:*} started=${entry#*:}
    [ -n "$started" ] && [ "$(process_start_time "$pid")" = "$started" ] && kill "-${1:-TERM}" "$pid" 2>/dev/null
  done
  return 0
}
