#!/usr/bin/env bash
# Benchmark of the quit while every name the program fetches from waits on
# name servers that never answer: runs the main road's test of that case
# (app/tests/main_road/quit_silent_resolver_test.sh: a network namespace of its
# own whose name servers read every query and answer none, the banner on such
# a name and every other feed redirected to one) and prints each quit road's
# time beside the 3 s goal. This is a benchmark, not a test: it passes or
# fails nothing; it only reports.
#
# Environment:
#   QM_GUI_BUILD  a build folder holding audrel and main_road_drag_source
#                 (default: <repo>/build, built there as scripts/test.sh does)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/bench/test_build.sh"
use_test_build "$root" audrel main_road_drag_source
app=$build/Audrel/bin/audrel
drag_source=$build/bin/main_road_drag_source
require_programs "$app" "$drag_source"

output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
"$root/app/tests/main_road/quit_silent_resolver_test.sh" "$app" "$drag_source" \
  "$root/app/tests/notification/session_bus.conf" > "$output" 2>&1 || status=$?
if [ "$status" -eq 77 ]; then
  echo "quit_silent_resolver.sh: $(cat "$output")" >&2
  exit 1
fi
if ! grep -q ": ended in \|: still running after " "$output"; then
  cat "$output" >&2
  exit 1
fi

printf '%-8s %12s %10s\n' road "quit (ms)" goal
awk -v goal=3000 '
  { sub(/:$/, "", $1) }
  / ended in / { ms = $4; printf "%-8s %12d %10s %s\n", $1, ms, "<= " goal, (ms <= goal ? "met" : "missed") }
  / still running after / { printf "%-8s %12s %10s %s\n", $1, "> " $5, "<= " goal, "missed (killed)" }
' "$output"
