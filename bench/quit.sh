#!/usr/bin/env bash
# Benchmark of how quickly the program hands over and leaves: the goals the
# real-window tests leave alone, as their bounds only catch a hang. Prints,
# each beside its goal (under 3 s):
#   - a second start while the program runs: exec to its exit (it hands its
#     arguments over and raises the running window), median of 5;
#   - every quit road of app/tests/main_road/quit_during_downloads_test.sh
#     (Ctrl+Q, the window's close button, SIGTERM, SIGINT, SIGHUP while a
#     banner trickles in; Ctrl+Q and SIGTERM while each hostile banner decodes
#     and while every feed trickles): the request to the process gone, as the
#     test prints it;
#   - SIGHUP during a conversion, as app/tests/main_road/hangup_test.sh prints it.
# This is a benchmark, not a test: it passes or fails nothing; it only reports.
#
# Environment:
#   QM_GUI_BUILD  a build folder holding audrel, main_road_drag_source and
#                 main_road_fake_notifications (default: <repo>/build, built
#                 there as scripts/test.sh does)
#   QM_QUIT_WORK  where the homes, logs and the table go (default: a temporary folder)
set -euo pipefail

if [ "${1:-}" != --session ]; then
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  source "$root/bench/test_build.sh"
  use_test_build "$root" audrel main_road_drag_source main_road_fake_notifications
  export app=$build/Audrel/bin/audrel drag_source=$build/bin/main_road_drag_source
  export fake_notifications=$build/bin/main_road_fake_notifications
  require_programs "$app" "$drag_source" "$fake_notifications"
  export work=${QM_QUIT_WORK:-$(mktemp -d)}
  # The tests' python3, as ctest gives it them.
  [ ! -d "$build/test-tools" ] || export PATH=$build/test-tools:$PATH
  bus_config=$root/app/tests/notification/session_bus.conf
  tests=$root/app/tests/main_road

  echo "== a second start, on a private X server" >&2
  "$root/app/tests/support/private_x_server.sh" -s "-screen 0 1280x1024x24" dbus-run-session \
    --config-file="$bus_config" -- "${BASH_SOURCE[0]}" --session > "$work/second_start.txt"
  echo "== the quit roads (quit_during_downloads_test.sh, hangup_test.sh; about 4 minutes)" >&2
  "$tests/quit_during_downloads_test.sh" "$app" "$drag_source" "$bus_config" > "$work/quit_roads.log" 2>&1 || true
  "$tests/hangup_test.sh" "$app" "$work/screenshots" > "$work/hangup.log" 2>&1 || true

  # The tests' lines: "CASE ROAD: ended in N ms, exit code S" or "... still
  # running after N ms, killed"; the hang-up test's "SIGHUP ...: ended in N ms".
  row() { printf '%-40s %9s ms   %-10s %s\n' "$@"; }
  verdict() { [ "$1" -lt 3000 ] && echo met || echo "NOT MET"; }
  {
    echo "handing over and quitting  ($(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
    echo "program: $app"
    echo
    printf '%-40s %12s   %-10s %s\n' "measure" "value" "goal" ""
    read -r median starts < "$work/second_start.txt"
    row "second start (median of 5)" "$median" "< 3000 ms" "$(verdict "$median")"
    sed -n 's/^\(.*\): ended in \([0-9]*\) ms, exit code \([0-9]*\)$/\1 \2 \3/p' "$work/quit_roads.log" |
      while read -r what road took status; do
        row "quit: $what, $road" "$took" "< 3000 ms" "$(verdict "$took")$([ "$status" = 0 ] || echo ", exit code $status")"
      done
    sed -n 's/^\(.*\): still running after \([0-9]*\) ms, killed$/\1 \2/p' "$work/quit_roads.log" |
      while read -r what road took; do row "quit: $what, $road" ">$took" "< 3000 ms" "NOT MET (killed)"; done
    took=$(sed -n 's/^SIGHUP during a conversion: ended in \([0-9]*\) ms.*/\1/p' "$work/hangup.log")
    if [ -n "$took" ]; then
      row "quit: a conversion, HUP" "$took" "< 3000 ms" "$(verdict "$took")"
    else
      echo "quit: a conversion, HUP: no figure (see $work/hangup.log)"
    fi
    echo
    echo "second starts (ms): $starts"
    grep -q '^PASS' "$work/quit_roads.log" || echo "the quit test failed: $work/quit_roads.log"
    echo "second start = exec to exit beside the running window; quit = the request sent to the process gone."
  } | tee "$work/results.txt"
  echo "(table saved to $work/results.txt, logs beside it)" >&2
  exit 0
fi

# ---- on the private X server and session bus: prints "MEDIAN TIMES..." ----
runs=$work/runs
mkdir -p "$runs"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"
# Every service of the makers on a closed loopback port.
export QM_WEB_HOST=127.0.0.1:9 QM_ANALYTICS_URL=http://127.0.0.1:9/ QM_PUBLIC_ANALYTICS_URL=http://127.0.0.1:9/
unset LD_LIBRARY_PATH
"$fake_notifications" > "$runs/notifications.log" 2>&1 & pids+=($!)
wait_for "the notification stand-in" 10 grep -q ready "$runs/notifications.log"

use_home second
start; quit  # the first start makes the folders; untimed
start
times=()
for _ in 1 2 3 4 5; do
  t0=$(date +%s%N)
  "$app" >> "$log" 2>&1 || fail "a second start exited with $?"
  times+=($(( ($(date +%s%N) - t0) / 1000000 )))
  running
done
quit
echo "$(printf '%s\n' "${times[@]}" | median) ${times[*]}"
