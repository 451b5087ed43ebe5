#!/usr/bin/env bash
# Runs a command on an X server of its own, as `xvfb-run -a` does, but lets
# the server choose its display (-displayfd): xvfb-run picks a number by
# looking for lock files first, and tests started at the same moment could
# pick the same one, then lose their display when the other server went.
# The server never resets (-noreset): by default an X server resets when its
# last client leaves, and drops every connection still being set up then, so
# a program starting while a poller (xdotool) ends could not open the display.
# Exits 77 (a skipped test) where Xvfb or xauth is missing, else with the
# command's status.
#   private_x_server.sh [-s SERVER_ARGUMENTS] COMMAND [ARGUMENT...]
set -euo pipefail

server_arguments="-screen 0 1280x1024x24"
if [ "${1:-}" = -s ]; then
  server_arguments=$2
  shift 2
fi
for tool in Xvfb xauth mcookie; do
  command -v "$tool" > /dev/null || { echo "SKIP: $tool is missing" >&2; exit 77; }
done

place=$(mktemp -d)
server=""
stop() {
  if [ -n "$server" ]; then
    kill "$server" 2> /dev/null || true
    wait "$server" 2> /dev/null || true
  fi
  rm -rf "$place"
}
trap stop EXIT

# The server reads every cookie of its file whatever display it names; the
# clients get the same cookie under the display the server chose.
cookie=$(mcookie)
touch "$place/server" "$place/client"
xauth -q -f "$place/server" add :0 . "$cookie"
# shellcheck disable=SC2086  # the server's arguments are words
Xvfb -displayfd 3 -auth "$place/server" -nolisten tcp -noreset $server_arguments 3> "$place/display" 2> "$place/log" &
server=$!
display=""
for _ in $(seq 300); do
  display=$(head -n 1 "$place/display" 2> /dev/null) || true
  [ -n "$display" ] && break
  kill -0 "$server" 2> /dev/null || break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "private_x_server.sh: Xvfb did not start" >&2
  cat "$place/log" >&2
  exit 1
fi
xauth -q -f "$place/client" add ":$display" . "$cookie"

status=0
DISPLAY=:$display XAUTHORITY=$place/client "$@" || status=$?
exit "$status"
