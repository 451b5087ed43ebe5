# Helpers of the benchmarks that drive the program's window on a private X
# server (gui.sh, hostile.sh, quit.sh, banners.sh). Sourced after `runs` (where
# logs and the failure's screenshot go) and `pids` (processes to stop at exit)
# are set.
# shellcheck shell=bash

source "$(dirname "${BASH_SOURCE[0]}")/../app/tests/support/pointer_drag.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../app/tests/support/process_ticks.sh"

say() { echo "== $*" >&2; }
fail() {
  echo "$(basename "$0"): $*" >&2
  import -window root "$runs/fail.png" 2> /dev/null || true
  echo "(screen in $runs/fail.png, logs in $runs)" >&2
  exit 1
}
wait_for() {  # WHAT SECONDS CMD...: polls every 0.1 s
  local what=$1 tenths=$(( $2 * 10 )); shift 2
  for (( t = 0; t < tenths; ++t )); do "$@" && return 0; sleep 0.1; done
  fail "$what"
}
# use_loopback_peer LOG CERT_FILE CERT_DIR: waits for the HTTPS peer whose
# log is LOG to print "port N", then points the program's web services at it
# ($port is set) and has the program trust CERT_FILE.
use_loopback_peer() {
  wait_for "the loopback peer" 10 grep -q '^port' "$1"
  port=$(awk '/^port/ { print $2 }' "$1")
  export QM_WEB_HOST=127.0.0.1:$port QM_ANALYTICS_URL=https://127.0.0.1:$port/collect
  export QM_PUBLIC_ANALYTICS_URL=https://127.0.0.1:$port/collect SSL_CERT_FILE=$2 SSL_CERT_DIR=$3
}
# use_home NAME [SETTINGS]: a fresh home whose terms are already accepted,
# with SETTINGS (lines of the settings file) besides.
use_home() {
  home=$runs/$1
  mkdir -p "$home/config/quillmark.net" && mkdir -m 700 -p "$home/runtime"
  printf '[Agreement]\naudrel_v1=true\n%s' "${2:-}" > "$home/config/quillmark.net/Audrel.conf"
  export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
  export XDG_RUNTIME_DIR=$home/runtime TMPDIR=$home/runtime
  out=$home/Music/Audrel
  log=$home/audrel.log
}
main_window() { xdotool search --onlyvisible --name '^Audrel$' 2> /dev/null | head -n 1; }
# drop_files FILES...: drags them from a window of their own onto the main
# window (X Y WIDTH HEIGHT of xdotool getwindowgeometry --shell); that window
# stays until dropped_done, as the target fetches the names from it after the
# drop.
drop_files() {
  "$drag_source" "$@" > "$runs/drag.log" 2>&1 & source=$!; pids+=($source)
  local w=""
  for _ in $(seq 300); do
    w=$(xdotool search --onlyvisible --name '^Drag source$' 2> /dev/null | head -n 1) && [ -n "$w" ] && break
    sleep 0.1
  done
  [ -n "$w" ] || fail "no drag source"
  xdotool windowfocus --sync "$w"
  drop_on_main "$runs/drag.log" || fail "the drop did not end"
}
running() { kill -0 "$pid" 2> /dev/null || fail "the program ended (log: $log)"; }
ended() { ! kill -0 "$pid" 2> /dev/null; }
# start: runs the program and waits for its main window; sets pid, main and
# took (ms from exec to the window mapped).
start() {
  local t0
  t0=$(date +%s%N)
  "$app" >> "$log" 2>&1 & pid=$!; pids+=($pid)
  main=""
  for _ in $(seq 3000); do
    main=$(main_window) && [ -n "$main" ] && break
    running
    sleep 0.01
  done
  [ -n "$main" ] || fail "no main window"
  took=$(( ($(date +%s%N) - t0) / 1000000 ))
  eval "$(xdotool getwindowgeometry --shell "$main")"  # X Y WIDTH HEIGHT
}
quit() {
  xdotool windowfocus --sync "$main" key ctrl+q
  wait_for "the program does not quit" 60 ended
  wait "$pid" || true
}
# Figures read from the standard input: their median; whether a value is within a limit.
median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : int((a[NR / 2] + a[NR / 2 + 1]) / 2) }'; }
within() { awk -v v="$1" -v l="$2" 'BEGIN { print (v <= l) ? "met" : "NOT MET" }'; }
dropped_done() { kill "$source"; wait "$source" 2> /dev/null || true; }
