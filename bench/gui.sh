#!/usr/bin/env bash
# Benchmark of the program's window, driven as a user would drive it on a
# private X server and session bus, its services pointed at a loopback peer
# that never answers. Prints, each beside its goal:
#   - the time from exec to the main window mapped (median of 5), with an
#     empty history and with 30 rows of history;
#   - resident memory idle, during a batch of 8 long conversions, after
#     "Remove All", and after ten cycles of 30 short clips added and removed;
#   - the largest GUI-thread stall while the 8 conversions run (timer lag
#     over a minute), the CPU the idle window takes, and the CPU it takes
#     while it plays a ten-minute track into a null sound card.
# This is a benchmark, not a test: it is not run in CI and passes or fails
# nothing; it only reports.
#
# Environment:
#   QM_GUI_BUILD      a build folder holding audrel, main_road_drag_source,
#                     main_road_fake_notifications and qm_convert (default:
#                     build them in Release into $QM_BENCH_BUILD)
#   QM_BENCH_BUILD    build folder (default: <repo>/build-bench)
#   QM_BENCH_WORK     inputs (default: $QM_BENCH_BUILD/gui-inputs, reused)
#   QM_BENCH_GUI_LONG minutes of each long input (default 120; a multiple of 10)
#   QM_BENCH_STALL_S  seconds over which the stalls are watched (default 60)
set -euo pipefail

if [ "${1:-}" != --session ]; then
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  build=${QM_BENCH_BUILD:-"$root/build-bench"}
  export work=${QM_BENCH_WORK:-"$build/gui-inputs"}
  long_minutes=${QM_BENCH_GUI_LONG:-120}
  say() { echo "== $*" >&2; }
  die() { echo "gui.sh: $*" >&2; exit 1; }
  (( long_minutes % 10 == 0 && long_minutes >= 10 )) || die "QM_BENCH_GUI_LONG must be a multiple of 10"
  for tool in Xvfb xauth xdotool dbus-run-session ffmpeg import pulseaudio pactl /usr/bin/time; do
    command -v "$tool" > /dev/null || die "$tool is missing"
  done

  if [ -n "${QM_GUI_BUILD:-}" ]; then
    tools=$QM_GUI_BUILD
  else
    say "building the program (Release) in $build"
    mkdir -p "$build"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > "$build/configure.log" 2>&1 \
      || { cat "$build/configure.log" >&2; die "configure failed"; }
    cmake --build "$build" --target audrel main_road_drag_source main_road_fake_notifications qm_convert \
      > "$build/build.log" 2>&1 || { tail -n 60 "$build/build.log" >&2; die "build failed"; }
    tools=$build
  fi
  export app=$tools/Audrel/bin/audrel drag_source=$tools/bin/main_road_drag_source
  export fake_notifications=$tools/bin/main_road_fake_notifications convert=$tools/bin/qm_convert
  export bus_config=$root/app/tests/notification/session_bus.conf
  for f in "$app" "$drag_source" "$fake_notifications" "$convert"; do [ -x "$f" ] || die "no $f"; done

  # Inputs: 30 short clips, and 8 names of one long input (the outputs are
  # named after their inputs).
  stamp="v1 30 x 5 s; ${long_minutes} min, 160x120 h264 + aac 48k stereo"
  mkdir -p "$work"
  make_clip() {  # OUT SECONDS SEED
    ffmpeg -nostdin -hide_banner -loglevel error -y \
      -f lavfi -i "testsrc2=size=160x120:rate=10:duration=$2" \
      -f lavfi -i "anoisesrc=color=pink:amplitude=0.25:sample_rate=48000:seed=$3:duration=$2" \
      -c:v libx264 -preset veryfast -b:v 60k -pix_fmt yuv420p -c:a aac -b:a 128k -ac 2 \
      -movflags +faststart "$1.part.mp4"
    mv "$1.part.mp4" "$1"
  }
  if [ "$(cat "$work/inputs.stamp" 2> /dev/null)" != "$stamp" ]; then
    say "generating the inputs in $work"
    rm -rf "$work/short" "$work/long" "$work/inputs.stamp"
    mkdir -p "$work/short" "$work/long"
    for i in $(seq 1 30); do make_clip "$work/short/clip-$i.mp4" 5 "$i" & (( i % 6 )) || wait; done
    wait
    make_clip "$work/long/ten.mp4" 600 7
    for (( i = 0; i < long_minutes / 10; ++i )); do echo "file '$work/long/ten.mp4'"; done > "$work/long/list.txt"
    ffmpeg -nostdin -hide_banner -loglevel error -y -f concat -safe 0 -i "$work/long/list.txt" -c copy \
      -movflags +faststart "$work/long/long-1.mp4"
    rm "$work/long/ten.mp4" "$work/long/list.txt"
    for i in 2 3 4 5 6 7 8; do ln -s long-1.mp4 "$work/long/long-$i.mp4"; done
    echo "$stamp" > "$work/inputs.stamp"
  fi
  [ -f "$work/minutes.m4a" ] || ffmpeg -nostdin -hide_banner -loglevel error -y \
    -f lavfi -i "sine=frequency=220:duration=600" -c:a aac "$work/minutes.m4a"
  cat "$work"/short/*.mp4 "$work/long/long-1.mp4" > /dev/null

  # One conversion's peak, the measure of the batch's goal.
  say "one qm_convert of the long input"
  /usr/bin/time -f "%M" -o "$work/convert.peak" "$convert" "$work/long/long-1.mp4" "$work/convert.mp3" \
    --preset mp3 > /dev/null 2> "$work/convert.log" || die "qm_convert failed: $(tail -n 5 "$work/convert.log")"
  rm -f "$work/convert.mp3"

  say "the window, on a private X server (about 10 minutes)"
  export cores
  cores=$(nproc)
  "$root/app/tests/support/private_x_server.sh" -s "-screen 0 1280x1024x24" dbus-run-session --config-file="$bus_config" -- \
    "${BASH_SOURCE[0]}" --session | tee "$work/results.txt"
  echo "(table saved to $work/results.txt)" >&2
  exit 0
fi

# ---- on the private X server and session bus ----
runs=$work/runs
rm -rf "$runs"
mkdir -p "$runs"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"

# A loopback peer for every service of the makers that takes connections and
# never answers: nothing at start may wait for it.
python3 -u -c '
import socket, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(64)
print("port", s.getsockname()[1], flush=True)
held = []
while True:
    c, _ = s.accept(); held.append(c)
' > "$runs/peer.log" 2>&1 & pids+=($!)
wait_for "the loopback peer" 10 grep -q port "$runs/peer.log"
port=$(awk '/port/ { print $2 }' "$runs/peer.log")
export QM_WEB_HOST=127.0.0.1:$port QM_ANALYTICS_URL=http://127.0.0.1:$port/collect
export QM_PUBLIC_ANALYTICS_URL=http://127.0.0.1:$port/collect
: > "$runs/no-certificates.pem"
export SSL_CERT_FILE=$runs/no-certificates.pem SSL_CERT_DIR=$runs/no-certificates
unset LD_LIBRARY_PATH
"$fake_notifications" > "$runs/notifications.log" 2>&1 & pids+=($!)
wait_for "the notification stand-in" 10 grep -q ready "$runs/notifications.log"
# A sound server whose only card is a null sink, for the playback figure.
mkdir -m 700 -p "$runs/pulse"
XDG_RUNTIME_DIR=$runs/pulse HOME=$runs/pulse pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no \
  --disable-shm=yes --log-level=error --load="module-null-sink sink_name=nullsink" \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$runs/pulse/native" > /dev/null 2>&1 & pids+=($!)
export PULSE_SERVER=unix:$runs/pulse/native
wait_for "the sound server" 10 eval 'pactl info > /dev/null 2>&1'

rss_kib() { awk '/^VmRSS/ { print $2 }' "/proc/$pid/status"; }
percent_of_core() {  # TICKS SECONDS
  awk -v t="$1" -v s="$2" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", 100 * t / hz / s }'
}
mib() { awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }
# Finished rows: the history file, written again at each completion, holds
# each finished item; only a file written since the drop counts.
finished() {
  find "$XDG_DATA_HOME" -name '*.xml' -newer "$runs/dropped" -exec cat {} + 2> /dev/null | grep -c '<Item ' || true
}
finished_are() { [ "$(finished)" -ge "$1" ]; }
# drop FILES...: drags them onto the main window; a history file written
# after it counts as finished rows.
drop() {
  touch "$runs/dropped"
  drop_files "$@"
}
# remove_all: Edit > Remove All, then "Delete Files" in the question, so
# that the outputs go too; the history is saved again on the next completion.
# The question's red button sits below the middle of the window.
delete_files() { reddish_at $((X + WIDTH / 2)) $((Y + HEIGHT / 2 + 48)); }
reddish_at() {
  local rgb red green blue
  rgb=$(import -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- | grep -o 'srgb([0-9,]*)' | tr -dc '0-9,')
  IFS=, read -r red green blue <<< "$rgb"
  [ "${red:-0}" -gt $(( ${green:-0} + 80 )) ] && [ "${red:-0}" -gt $(( ${blue:-0} + 80 )) ]
}
remove_all() {
  xdotool windowfocus --sync "$main" mousemove --sync $((X + 44)) $((Y + 10)) click 1
  sleep 0.5
  xdotool mousemove --sync $((X + 90)) $((Y + 84)) click 1
  wait_for "no question after Remove All" 60 delete_files
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2 + 48)) click 1
}
no_outputs() { [ -z "$(ls -A "$out" 2> /dev/null)" ]; }
settle() { sleep "${1:-5}"; }

shorts=("$work"/short/clip-*.mp4)
longs=("$work"/long/long-*.mp4)

# ---- start time: empty history
say "start time, empty history"
use_home empty
start; quit  # the first start makes the folders; untimed
empty_times=()
for _ in 1 2 3 4 5; do start; empty_times+=("$took"); quit; done

# ---- start time: 30 rows of history
say "start time, 30 rows of history"
use_home history
start
drop "${shorts[@]}"
wait_for "the 30 clips do not finish" 600 finished_are 30
dropped_done
# CPU of the idle window with its rows shown, over ten seconds, once the
# batch's notice and its history have settled.
settle 15
c0=$(cpu_ticks "$pid"); sleep 10; c1=$(cpu_ticks "$pid")
idle_cpu=$(percent_of_core $(( c1 - c0 )) 10)
# CPU while a ten-minute track plays: its row, the newest, double-clicked.
drop "$work/minutes.m4a"
wait_for "the ten-minute track does not finish" 120 finished_are 31
dropped_done
settle 3
xdotool mousemove --sync $((X + 300)) $((Y + 137)) click --repeat 2 --delay 80 1
playing() { [ -n "$(pactl list short sink-inputs 2> /dev/null)" ]; }
wait_for "the ten-minute track does not play" 30 playing
settle 3
c0=$(cpu_ticks "$pid") o0=$(own_cpu_ticks "$pid"); sleep 10; c1=$(cpu_ticks "$pid") o1=$(own_cpu_ticks "$pid")
playing || fail "the ten-minute track stopped"
import -window root "$runs/playing.png"
play_cpu=$(percent_of_core $(( o1 - o0 )) 10) play_total_cpu=$(percent_of_core $(( c1 - c0 )) 10)
quit
history_times=()
for _ in 1 2 3 4 5; do start; history_times+=("$took"); quit; done

# ---- memory and stalls, with the lag probe on
say "memory: idle, 8 long conversions, Remove All, ten cycles"
use_home memory
export QM_GUI_STALL_LOG=$runs/stalls.log
start
settle 10
idle=$(rss_kib)
drop "${longs[@]}"
long_growing() { [ "$(find "$out" -name 'long-*.mp3' -size +100k 2> /dev/null | wc -l)" -ge "$(( cores > 8 ? 8 : cores - 1 ))" ]; }
wait_for "the long conversions do not run" 120 long_growing
dropped_done
# The lag probe writes "<ms> <worst lag in that second>" each second.
from=$(tail -n 1 "$QM_GUI_STALL_LOG" | cut -d' ' -f1)
during=0
for (( t = 0; t < ${QM_BENCH_STALL_S:-60} * 2; ++t )); do
  r=$(rss_kib); (( r > during )) && during=$r
  sleep 0.5
done
to=$(tail -n 1 "$QM_GUI_STALL_LOG" | cut -d' ' -f1)
stall=$(awk -v a="$from" -v b="$to" '$1 > a && $1 <= b && $2 > m { m = $2 } END { print m + 0 }' "$QM_GUI_STALL_LOG")
converting_at_end=$(find "$out" -name 'long-*.mp3' | wc -l)
import -window root "$runs/batch.png"
remove_all
import -window root "$runs/remove_all.png"
wait_for "Remove All leaves outputs" 60 no_outputs
settle 10
after=$(rss_kib)
cycles=()
for cycle in $(seq 1 10); do
  say "cycle $cycle"
  drop "${shorts[@]}"
  wait_for "cycle $cycle: the 30 clips do not finish" 600 finished_are 30
  dropped_done
  remove_all
  wait_for "cycle $cycle: Remove All leaves outputs" 60 no_outputs
  settle 5
  cycles+=("$(rss_kib)")
done
quit

# ---- the table
peak=$(cat "$work/convert.peak")
em=$(printf '%s\n' "${empty_times[@]}" | median)
hm=$(printf '%s\n' "${history_times[@]}" | median)
last=${cycles[9]}
echo "the window  ($(date -u '+%Y-%m-%d %H:%M UTC'), $cores cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
echo "program: $app"
echo
printf '%-46s %12s   %-32s %s\n' "measure" "value" "goal" ""
printf '%-46s %9s ms   %-32s %s\n' "start, empty history (median of 5)" "$em" "< 1000 ms" "$(within "$em" 999)"
printf '%-46s %9s ms   %-32s %s\n' "start, 30 rows of history (median of 5)" "$hm" "< 1000 ms" "$(within "$hm" 999)"
printf '%-46s %9s MiB\n' "memory idle" "$(mib "$idle")"
goal=$(( idle + 8 * peak ))
printf '%-46s %9s MiB  %-32s %s\n' "memory during 8 long conversions (peak)" "$(mib "$during")" \
  "<= idle + 8 x $(mib "$peak") = $(mib "$goal")" "$(within "$during" "$goal")"
printf '%-46s %9s MiB  %-32s %s\n' "memory after Remove All" "$(mib "$after")" \
  "<= idle + 60 = $(mib $(( idle + 61440 )))" "$(within "$after" $(( idle + 61440 )))"
printf '%-46s %9s MiB  %-32s %s\n' "memory after ten cycles of 30 clips" "$(mib "$last")" \
  "growth < 10 MiB: $(mib $(( last - after )))" "$(within $(( last - after )) 10239)"
printf '%-46s %9s ms   %-32s %s\n' "GUI-thread stall, worst over ${QM_BENCH_STALL_S:-60} s of 8 conversions" "$stall" \
  "<= 50 ms" "$(within "$stall" 50)"
printf '%-46s %9s %%    %-32s %s\n' "CPU of the idle window (10 s)" "$idle_cpu" "near 0 (<= 1 %)" "$(within "$idle_cpu" 1)"
printf '%-46s %9s %%    %-32s %s\n' "CPU playing a ten-minute track (10 s)" "$play_cpu" "<= 10 % of a core" \
  "$(within "$play_cpu" 10)"
echo
echo "starts (ms): empty ${empty_times[*]}; with history ${history_times[*]}"
echo "memory after each cycle (MiB): $(for c in "${cycles[@]}"; do printf '%s ' "$(mib "$c")"; done)"
echo "one qm_convert of the long input: $(mib "$peak") MiB max RSS; outputs still converting at the end of the watch: $converting_at_end"
echo "playing: $play_total_cpu % of a core with the software rasteriser's workers, which the goal leaves out"
echo "memory = VmRSS; start = exec to the main window viewable (polled every 10 ms)."
