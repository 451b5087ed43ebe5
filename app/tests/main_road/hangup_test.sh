#!/usr/bin/env bash
# The terminal the program was started from closes (SIGHUP) during a
# conversion: the program leaves through its quit road, as on SIGTERM: no
# output of the unfinished conversion under any name, the finished one kept in
# the history, the window's place saved, exit code 0. Runs the real program on a private X server.
#   hangup_test.sh AUDREL SCREENSHOT_DIR
set -euo pipefail

if [ "${1:-}" != --session ]; then
  for tool in Xvfb xauth xdotool xclip dbus-run-session import ffmpeg; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
  done
  export app=$1 shots=$2 work
  mkdir -p "$shots"
  work=$(mktemp -d)
  trap 'status=$?; [ $status -ne 0 ] && echo "kept: $work" >&2 || rm -rf "$work"' EXIT
  # A short clip that finishes, and a four-hour one that cannot before the signal.
  mkdir -p "$work/in"
  make_input() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
  make_input -f lavfi -i "sine=frequency=440:duration=3" -c:a aac "$work/in/short.m4a"
  make_input -f lavfi -i "testsrc2=size=32x32:rate=1:duration=10" -f lavfi -i "sine=frequency=660:duration=10" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$work/ten_seconds.mp4"
  make_input -stream_loop -1 -i "$work/ten_seconds.mp4" -t 14400 -c copy "$work/in/long.mp4"
  "$(dirname "${BASH_SOURCE[0]}")/../support/private_x_server.sh" -s "-screen 0 1280x1024x24" dbus-run-session -- "${BASH_SOURCE[0]}" --session
  echo PASS
  exit 0
fi

# ---- on the private X server and session bus ----
home=$work/home
out=$home/Music/Audrel
mkdir -p "$home" && mkdir -m 700 "$home/runtime"
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
export XDG_RUNTIME_DIR=$home/runtime TMPDIR=$home/runtime
unset LD_LIBRARY_PATH
# The makers' services: nobody listens there.
export QM_WEB_HOST=127.0.0.1:9 QM_ANALYTICS_URL=http://127.0.0.1:9/ QM_PUBLIC_ANALYTICS_URL=http://127.0.0.1:9/
# The terms, accepted at an earlier start.
mkdir -p "$XDG_CONFIG_HOME/quillmark.net"
printf '[Agreement]\naudrel_v1=true\n' >"$XDG_CONFIG_HOME/quillmark.net/Audrel.conf"
log=$work/audrel.log

fail() {
  echo "FAIL: $*" >&2
  import -window root "$shots/hangup_fail.png" 2>/dev/null || true
  echo "--- program log" >&2; grep -v "\[debug\]" "$log" | tail -n 20 >&2 || true
  exit 1
}
. "$(dirname "${BASH_SOURCE[0]}")/../support/x_windows.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../support/kept_processes.sh"
trap stop_kept_processes EXIT
history_has() { grep -rqsF --include='*.xml' "$1" "$XDG_DATA_HOME"; }
grown() { [ "$(stat -c %s "$1" 2>/dev/null || echo 0)" -gt 0 ]; }
ended() { ! kill -0 "$pid" 2>/dev/null; }

"$app" >>"$log" 2>&1 &
pid=$!
keep_process "$pid"
main=$(find_window Audrel)
add_through_dialog "$work/in/short.m4a"
wait_for "short.mp3 is not finished" history_has "$out/short.mp3"
add_through_dialog "$work/in/long.mp4"
wait_for "long.mp3 does not grow" grown "$out/long.mp3"
import -window root "$shots/hangup_converting.png"
# How long the quit took is printed for the record; its goal is bench/quit.sh's.
started=$(date +%s%N)
kill -HUP "$pid"
wait_for "the program does not end on SIGHUP" ended
took=$((($(date +%s%N) - started) / 1000000))
wait "$pid" || fail "the program exited with $? on SIGHUP"
[ ! -e "$out/long.mp3" ] || fail "the unfinished output stays after SIGHUP"
[ "$(ls -A "$out")" = short.mp3 ] || fail "other files in the output folder after SIGHUP: $(ls -A "$out")"
history_has "$out/short.mp3" || fail "the history lost the finished row at SIGHUP"
history_has "$out/long.mp3" && fail "the unfinished output is in the history"
grep -q "^mainWindowRect=" "$XDG_CONFIG_HOME/quillmark.net/Audrel.conf" || fail "the window's place was not saved at SIGHUP"
grep -q "Caught signal 1\b" "$log" "$XDG_DATA_HOME"/*/*/*/app_*.log 2>/dev/null || fail "the signal is not in the log"
echo "SIGHUP during a conversion: ended in $took ms, no partial output, history saved, exit 0"
