# Sourced by the tests that drive the program's windows with xdotool on a
# private X server. The sourcing script defines `fail MESSAGE` (which exits)
# and sets pid (the program) and main (its main window) before these run;
# find_window waits window_tenths tenths of a second (default 600), wait_for
# wait_tenths (default 600).

# Polls a condition every 0.1 s until it holds; fails with WHAT when it never does.
wait_for() {
  local what=$1; shift
  for _ in $(seq "${wait_tenths:-600}"); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what"
}

# The first visible window with this exact title, other than those given.
window_named() {
  local title=$1; shift
  xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | grep -vxF -f <(printf '%s\n' 0 "$@") | head -n 1
}
find_window() {
  local found=""
  for _ in $(seq "${window_tenths:-600}"); do
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    found=$(window_named "$@") && [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  fail "no window \"$1\""
}
geometry() { eval "$(xdotool getwindowgeometry --shell "$1")"; }  # sets X Y WIDTH HEIGHT
dialog_closed() { [ -z "$(window_named Audrel "$main")" ]; }
# Whether the program shows a window besides its main one: a menu's popup, say.
other_window_shown() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qvxF "$main"; }
# Whether the focused text field holds `text`: its selection, copied, is read
# from the clipboard (for at most 10 s, the copy being the program's to make).
name_field_holds() {
  xclip -selection clipboard -i /dev/null >/dev/null 2>&1  # what an earlier copy left
  xdotool key ctrl+a ctrl+c
  for _ in $(seq 100); do
    [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
# Opens the file dialog with Ctrl+O and opens the file PATH through it.
add_through_dialog() {
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+o
  local dialog
  dialog=$(find_window Audrel "$main")
  # Keys typed before the dialog has settled can go astray (under load, even
  # later ones), and a late name completion can take the Return (filling the
  # field): until the dialog has gone, the name field (Alt+N) gets the name
  # afresh, and Return only once the field, read back through the clipboard,
  # holds the path. Each round gives the dialog 10 s to go: a busy machine
  # can take seconds, and a focus sent to a window gone would end the test.
  for _ in $(seq 10); do
    dialog_closed && return 0
    xdotool windowfocus --sync "$dialog"
    xdotool key alt+n ctrl+a
    xdotool type --delay 10 "$1"
    name_field_holds "$1" || continue
    xdotool key Return
    for _ in $(seq 100); do
      dialog_closed && return 0
      sleep 0.1
    done
  done
  fail "the file dialog stays"
}
