# Sourced by the scripts that drag files onto the program's main window with
# xdotool on a private X server.
# shellcheck shell=bash

# Presses at 80,80 (on the drag source, whose window sits there) and lets go
# over the middle of the main window (X Y WIDTH HEIGHT, as xdotool
# getwindowgeometry --shell sets them), the pointer moved in steps and held
# there a moment: each step is a message between the two programs, and the
# drop counts only once the target has answered the last one.
drag_to_main() {
  xdotool mousemove --sync 80 80 mousedown 1
  for step in 1 2 3 4 5 6 7 8; do
    sleep 0.1
    xdotool mousemove --sync $((80 + step * (X + WIDTH / 2 - 80) / 8)) $((80 + step * (Y + HEIGHT / 2 - 80) / 8))
  done
  for wiggle in 1 2 3; do
    sleep 0.1
    xdotool mousemove_relative -- $((wiggle % 2 * 2 - 1)) 0
  done
  sleep 0.2
  xdotool mouseup 1
}

# drop_on_main DRAG_LOG: drags until the drag source's log tells of a drop the
# target took ("dropped copy"); false when five drags were not. A target slow
# to answer the pointer's last move (a busy machine can take longer than the
# moment held) makes the source give the drop up ("dropped ignored") without
# the target getting it: the drag is then made again.
drop_on_main() {
  local log=$1 drags ended
  for drags in 1 2 3 4 5; do
    drag_to_main
    for _ in $(seq 600); do
      ended=$(grep -c '^dropped' "$log" 2>/dev/null) || true
      [ "${ended:-0}" -ge "$drags" ] && break
      sleep 0.1
    done
    grep -q '^dropped copy' "$log" && return 0
  done
  return 1
}
