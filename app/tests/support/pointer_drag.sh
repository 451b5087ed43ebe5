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
