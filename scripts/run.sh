#!/usr/bin/env bash
# Installs the packages, builds the application and opens its window.
#   scripts/run.sh [VIDEO [OUTPUT_DIR]]
# On a desktop ($DISPLAY or $WAYLAND_DISPLAY set) the window opens there and the
# script returns when the application quits. Without one the application runs
# on a private X server with private settings: VIDEO (or a generated 5-second
# sample clip) is added through the file dialog as a user would, and once its
# sound is extracted into OUTPUT_DIR (default build/output) the script saves a
# screenshot of the window, prints where both went and quits the application.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
app="$build/Audrel/bin/audrel"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build.configure.log" 2>&1 \
  || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --parallel "$(nproc)" --target audrel

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  [ -z "${1:-}" ] || echo "Add $1 in the window: File > Add Video (Ctrl+O)."
  exec "$app"
fi

input=${1:-}
if [ -z "$input" ]; then
  input="$build/samples/sample.mp4"
  if [ ! -f "$input" ]; then
    mkdir -p "$(dirname "$input")"
    ffmpeg -nostdin -hide_banner -loglevel error -y \
      -f lavfi -i "testsrc2=size=320x240:rate=25:duration=5" \
      -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=5" \
      -c:v libx264 -pix_fmt yuv420p -c:a aac -b:a 128k "$input"
  fi
  echo "No input given: using the sample clip $input"
fi
[ -f "$input" ] || { echo "No such file: $input" >&2; exit 1; }
input=$(realpath "$input")
ffprobe -v error -select_streams a -show_entries stream=index -of csv=p=0 "$input" | grep -q . \
  || { echo "No sound to extract in $input" >&2; exit 1; }
outdir=$(realpath -m "${2:-$build/output}")
mkdir -p "$outdir" "$build/screenshots"
screenshot="$build/screenshots/run.png"
log="$build/run.log"  # what the application writes, kept for a look after a failure

# Private HOME and XDG folders; the settings hold the accepted terms of use and
# the output folder (an INI string: backslashes and quotes escaped).
session=$(mktemp -d)
trap 'rm -rf "$session"' EXIT
mkdir -p "$session/config/quillmark.net" && mkdir -m 700 "$session/runtime"
# The makers' services are no business of this run: their addresses point at a
# loopback port nothing listens on.
closed=127.0.0.1:$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export QM_WEB_HOST=$closed QM_ANALYTICS_URL=http://$closed/collect QM_PUBLIC_ANALYTICS_URL=http://$closed/collect
quoted=${outdir//\\/\\\\}
printf '[Agreement]\naudrel_v1=true\n\n[Settings]\npath="%s"\n' "${quoted//\"/\\\"}" \
  > "$session/config/quillmark.net/Audrel.conf"

# Runs on the private X server: starts the application, drives it, quits it.
drive() {
  set -euo pipefail
  export HOME=$session XDG_CONFIG_HOME=$session/config XDG_DATA_HOME=$session/data \
    XDG_CACHE_HOME=$session/cache XDG_RUNTIME_DIR=$session/runtime TMPDIR=$session/runtime
  ls -A "$outdir" > "$session/before"
  "$app" > "$log" 2>&1 &
  pid=$!
  local window dialog output=""
  trap 'kill "$pid" 2>/dev/null || true' EXIT

  # The window with this title, waited for as long as the application runs (60 s at most).
  find_window() {
    for _ in $(seq 600); do
      kill -0 "$pid" 2>/dev/null || { echo "The application ended; its log: $log" >&2; return 1; }
      xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 && return 0
      sleep 0.1
    done
    echo "No window titled \"$1\"" >&2
    return 1
  }

  window=$(find_window Audrel)
  xdotool windowfocus --sync "$window"
  xdotool key ctrl+o
  # The file dialog has the application's name as its title too: it is the newer window.
  for _ in $(seq 600); do
    dialog=$(xdotool search --onlyvisible --name '^Audrel$' | grep -vx "$window" | head -n 1) && break
    sleep 0.1
  done
  [ -n "${dialog:-}" ] || { echo "The file dialog did not open" >&2; return 1; }
  xdotool windowfocus --sync "$dialog"
  xdotool type --delay 20 "$input"
  xdotool key Return

  # Done when the conversion history lists a new file of the output folder and
  # ffprobe reads its audio (30 minutes at most: long inputs take a while).
  echo "Converting $input ..."
  for _ in $(seq 1800); do
    kill -0 "$pid" 2>/dev/null || { echo "The application ended; its log: $log" >&2; return 1; }
    while IFS= read -r name; do
      grep -rqsF "$outdir/$name\"" "$session/data" \
        && ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 "$outdir/$name" \
          | grep -q . && output="$outdir/$name" && break
    done < <(ls -A "$outdir" | grep -vxFf "$session/before" || true)
    [ -z "$output" ] || break
    sleep 1
  done
  [ -n "$output" ] || { echo "No finished output in $outdir" >&2; return 1; }

  sleep 1  # the finished row's last repaint
  import -window "$window" "$screenshot"
  echo "Output:     $output ($(ffprobe -v error -show_entries format=duration -of csv=p=0 "$output") s)"
  echo "Screenshot: $screenshot"

  # Quit from the File menu's shortcut; Return answers "Quit" should it ask.
  xdotool windowfocus --sync "$window"
  xdotool key ctrl+q
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    xdotool key Return
    for _ in $(seq 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  wait "$pid"
}
export app input outdir screenshot log session
{ declare -f drive; echo drive; } > "$session/drive.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$session/drive.sh"
