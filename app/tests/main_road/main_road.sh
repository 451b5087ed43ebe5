#!/usr/bin/env bash
# Drives the real program along the main road as a user would, on a private X
# server and session bus, with stand-ins for the desktop's notification service
# and file manager, a private sound server, and every service of the makers on
# loopback. Saves a screenshot of each state as main_road_<n>_<state>.png.
#   main_road.sh AUDREL DRAG_SOURCE FAKE_NOTIFICATIONS FAKE_FILE_MANAGER BUS_CONFIG SCREENSHOT_DIR
set -euo pipefail

if [ "${1:-}" != --session ]; then
  for tool in Xvfb xauth xdotool xclip xwininfo dbus-run-session dbus-monitor pulseaudio parec pactl import convert ffmpeg ffprobe python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
  done
  export app=$1 drag_source=$2 fake_notifications=$3 fake_file_manager=$4 shots=$6
  mkdir -p "$shots"
  rm -f "$shots"/main_road_*.png
  export work
  work=$(mktemp -d)
  # Kept after a failure, logs and all, for a look.
  trap 'status=$?; [ $status -ne 0 ] && echo "kept: $work" >&2 || rm -rf "$work"' EXIT

  # Inputs: two short clips, a four-hour one made by repeating a short one
  # (stream copy, so it takes a moment), random bytes, sound alone, and a
  # format the program refuses by its name.
  mkdir -p "$work/in"
  make_input() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
  make_input -f lavfi -i "testsrc2=size=160x120:rate=10:duration=3" -f lavfi -i "sine=frequency=440:duration=3" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$work/in/dropped.mp4"
  make_input -f lavfi -i "testsrc2=size=160x120:rate=10:duration=4" -f lavfi -i "sine=frequency=550:duration=4" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$work/in/chosen.mp4"
  make_input -f lavfi -i "testsrc2=size=32x32:rate=1:duration=10" -f lavfi -i "sine=frequency=660:duration=10" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$work/ten_seconds.mp4"
  make_input -stream_loop -1 -i "$work/ten_seconds.mp4" -t 14400 -c copy "$work/in/long.mp4"
  make_input -f lavfi -i "sine=frequency=330:duration=3" -c:a aac "$work/in/sound.m4a"
  head -c 200000 /dev/urandom > "$work/in/noise.mp4"
  cp "$work/in/chosen.mp4" "$work/in/disc.vob"
  # A video without sound (its conversion fails; white, so that the failed
  # row's red shows on its picture), and a clip to remove by its mark.
  make_input -f lavfi -i "color=c=white:size=160x120:rate=10:duration=3" -c:v libx264 -preset ultrafast \
    -pix_fmt yuv420p "$work/in/no_audio.mp4"
  cp "$work/in/chosen.mp4" "$work/in/marked.mp4"

  "$(dirname "${BASH_SOURCE[0]}")/../support/private_x_server.sh" -s "-screen 0 1280x1024x24" \
    dbus-run-session --config-file="$5" -- "${BASH_SOURCE[0]}" --session
  # First starts on a 1366×768 screen, on a server of their own and in a
  # folder of their own, with the same inputs. The server keeps the free area
  # set on it after that client has gone (it never resets).
  mkdir -p "$work/small_screen"
  env work="$work/small_screen" inputs="$work/in" "$(dirname "${BASH_SOURCE[0]}")/../support/private_x_server.sh" -s "-screen 0 1366x768x24" \
    dbus-run-session --config-file="$5" -- "${BASH_SOURCE[0]}" --session small-screen
  echo "PASS"
  exit 0
fi

# ---- on the private X server and session bus ----
home=$work/home
out=$home/Music/Audrel
mkdir -p "$home" && mkdir -m 700 "$home/runtime"
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
export XDG_RUNTIME_DIR=$home/runtime TMPDIR=$home/runtime
unset LD_LIBRARY_PATH
log=$work/audrel.log
. "$(dirname "${BASH_SOURCE[0]}")/../support/kept_processes.sh"
trap stop_kept_processes EXIT

fail() {
  echo "FAIL: $*" >&2
  import -window root "$shots/main_road_fail.png" 2>/dev/null || true
  echo "--- program log" >&2; grep -v "\[debug\]" "$log" | tail -n 20 >&2 || true
  exit 1
}
running() { kill -0 "$pid" 2>/dev/null || fail "the program ended"; }
shot() { import -window root "$shots/main_road_$1.png"; }
. "$(dirname "${BASH_SOURCE[0]}")/../support/x_windows.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../support/pointer_drag.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../support/process_ticks.sh"
# Clicks at a point relative to the main window.
click_at() { xdotool mousemove --sync $((X + $1)) $((Y + $2)) click "${3:-1}"; }
file_size() { stat -c %s "$1" 2>/dev/null || echo -1; }
# The conversion history: an XML file of its own among the program's data.
history_has() { grep -rqsF --include='*.xml' "$1" "$XDG_DATA_HOME"; }
# Finished: the history names the output, and ffprobe reads its length and codec.
check_output() {
  local file=$out/$1.mp3 seconds=$2
  wait_for "no finished $1.mp3" history_has "$file"
  local probe
  probe=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name:format=duration -of csv=p=0 "$file" | tr '\n' ' ') || true
  python3 - "$probe" "$seconds" <<'PY' || fail "$1.mp3 is not $seconds s of MP3: $probe"
import sys
words = sys.argv[1].replace(",", " ").split()
assert "mp3" in words, words
assert abs(float(words[-1]) - float(sys.argv[2])) < 0.5, words
PY
}
# The pixels of a 24 x 24 square at this point of the main window vary (an image, not a flat fill).
has_image_at() {
  import -window root -crop "24x24+$((X + $1 - 12))+$((Y + $2 - 12))" +repage "$work/square.png"
  [ "$(convert "$work/square.png" -colorspace gray -format '%[fx:standard_deviation > 0.08]' info:)" = 1 ]
}
# Whether the 16-bit samples hold sound (beyond a few quiet steps).
loud() {
  python3 - "$1" <<'PY'
import array, sys
data = open(sys.argv[1], "rb").read()
samples = array.array("h", data[:len(data) // 2 * 2])
sys.exit(0 if any(abs(s) > 1000 for s in samples) else 1)
PY
}
# Whether the pixel at this point of the main window is mostly red (a failed row's mark).
reddish_at() {
  local rgb
  rgb=$(import -window root -crop "1x1+$((X + $1))+$((Y + $2))" +repage -depth 8 txt:- | grep -o 'srgb([0-9,]*)' | tr -dc '0-9,')
  IFS=, read -r red green blue <<<"$rgb"
  [ "${red:-0}" -gt $((${green:-0} + 60)) ] && [ "${red:-0}" -gt $((${blue:-0} + 60)) ]
}
# Clicks an entry of the Edit menu, this many pixels below the window's top.
edit_menu_entry() {
  xdotool windowfocus --sync "$main"
  click_at 44 10
  wait_for "the Edit menu does not open" eval 'menu_left >/dev/null'
  click_at 90 "$1"
}
# The output no longer grows (for two seconds: it grows in steps of a megabyte).
steady() {
  local before
  before=$(file_size "$1")
  sleep 2
  [ "$(file_size "$1")" = "$before" ]
}
grown() { [ "$(file_size "$1")" -gt "$2" ]; }
# Whether the first window lies above the second in the stacking order
# (xwininfo lists the root's children top first).
above() {
  local order
  order=$(xwininfo -root -children | grep -oE '^ +0x[0-9a-f]+' | tr -d ' ')
  local first second
  first=$(grep -nx "$(printf '0x%x' "$1")" <<<"$order" | cut -d: -f1)
  second=$(grep -nx "$(printf '0x%x' "$2")" <<<"$order" | cut -d: -f1)
  [ -n "$first" ] && [ -n "$second" ] && [ "$first" -lt "$second" ]
}
ended() { ! kill -0 "$pid" 2>/dev/null; }
# The screen position of the message box's primary (purple) button: the middle
# of the pixels of that colour on lines shorter than a selected row's border.
primary_button() {
  import -depth 8 -window root -crop "${WIDTH}x$((HEIGHT - 260))+$X+$((Y + 240))" +repage ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
width, height = int(parts[1]), int(parts[2])
pixels = parts[4]
xs, ys = [], []
for y in range(height):
    row = [x for x in range(width)
           if abs(pixels[3 * (y * width + x)] - 158) < 30 and abs(pixels[3 * (y * width + x) + 1] - 118) < 30
           and abs(pixels[3 * (y * width + x) + 2] - 222) < 30]
    if 60 < len(row) < 300:
        xs += row
        ys += [y] * len(row)
if not xs:
    sys.exit(1)
print(sum(xs) // len(xs) + '"$X"', sum(ys) // len(ys) + '"$((Y + 240))"')
'
}
# Whether the middle of the main window looks other than when last remembered.
remember_screen() { import -window root -crop "400x300+$((X + WIDTH / 2 - 200))+$((Y + HEIGHT / 2 - 150))" +repage "$work/before.png"; }
screen_changed() {
  import -window root -crop "400x300+$((X + WIDTH / 2 - 200))+$((Y + HEIGHT / 2 - 150))" +repage "$work/now.png"
  [ "$(compare -metric AE "$work/before.png" "$work/now.png" null: 2>&1)" -gt 5000 ]
}
# Whether the toolbar's left part (the player's buttons or the search box)
# looks as it did when last remembered.
toolbar_crop() { import -window root -crop "300x40+$((X + 60))+$((Y + 33))" +repage "$1"; }
remember_toolbar() { toolbar_crop "$work/toolbar_before.png"; }
toolbar_as_remembered() {
  toolbar_crop "$work/toolbar_now.png"
  [ "$(compare -metric AE "$work/toolbar_before.png" "$work/toolbar_now.png" null: 2>&1)" -lt 200 ]
}

# The last state of the launcher's bar that the bus monitor heard: "shown"
# (with a value between 0 and 1), "cleared", or "none".
launcher_bar() {
  python3 - "$work/launcher.log" <<'PY'
import re, sys
state = "none"
for update in re.split(r"^signal ", open(sys.argv[1]).read(), flags=re.M):
    if "member=Update" not in update:
        continue
    visible = re.search(r'string "progress-visible"\s+variant\s+boolean (\w+)', update)
    value = re.search(r'string "progress"\s+variant\s+double ([0-9.e+-]+)', update)
    if visible and visible.group(1) == "true":
        state = "shown" if value and 0 < float(value.group(1)) <= 1 else "out of range"
    elif visible:
        state = "cleared"
print(state)
PY
}
launcher_bar_is() { [ "$(launcher_bar)" = "$1" ]; }
# What the launcher hears: every progress update on the bus.
dbus-monitor --session "type=signal,interface=com.canonical.Unity.LauncherEntry,member=Update" \
  >"$work/launcher.log" 2>&1 & keep_process $!

# The stand-ins, each ready before the program starts.
"$fake_notifications" >"$work/notifications.log" 2>&1 & keep_process $!
"$fake_file_manager" >"$work/file_manager.log" 2>&1 & keep_process $!
wait_for "the notification stand-in" grep -q ready "$work/notifications.log"
wait_for "the file manager stand-in" grep -q ready "$work/file_manager.log"
wait_for "the bus monitor" grep -q NameLost "$work/launcher.log"
pulse=$work/pulse
mkdir -p "$pulse/rt" && chmod 700 "$pulse/rt"
XDG_RUNTIME_DIR=$pulse/rt HOME=$pulse pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no \
  --disable-shm=yes --log-level=error --load="module-null-sink sink_name=nullsink" \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$pulse/native" >/dev/null 2>&1 & keep_process $!
export PULSE_SERVER=unix:$pulse/native
wait_for "the sound server" pactl info >/dev/null 2>&1
# The makers' services: a loopback server that records what it gets.
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/in" >"$work/services.log" 2>&1 & keep_process $!
wait_for "the service recorder" grep -q "port" "$work/services.log"
port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/services.log" | head -n 1)
export QM_WEB_HOST=127.0.0.1:$port QM_ANALYTICS_URL=http://127.0.0.1:$port/collect
export QM_PUBLIC_ANALYTICS_URL=http://127.0.0.1:$port/collect
: >"$work/no-certificates.pem"
export SSL_CERT_FILE=$work/no-certificates.pem SSL_CERT_DIR=$work/no-certificates

start() { "$app" >>"$log" 2>&1 & pid=$!; keep_process $pid; }

# The desktop's free area, as a window manager with a panel announces it on the
# root window (_NET_WORKAREA: x, y, width, height).
set_work_area() {
  python3 - "$@" <<'PY'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
values = (ctypes.c_long * 4)(*map(int, sys.argv[1:5]))
x11.XChangeProperty(display, x11.XDefaultRootWindow(display), x11.XInternAtom(display, b"_NET_WORKAREA", 0),
                    x11.XInternAtom(display, b"CARDINAL", 0), 32, 0, values, 4)
x11.XCloseDisplay(display)
PY
}

# A first start in this language on a 1366×768 screen whose panel takes the
# top 32 pixels: the whole window, menu bar included, lies on the free area;
# Alt and each title's letter open its menu; quitting during a conversion asks
# over the dimmed window, and Return answers "Quit".
# Whether the area under the main window's menu bar looks other than when last remembered.
remember_menu_area() { import -window root -crop "500x300+$X+$((Y + 22))" +repage "$work/menu_before.png"; }
menu_area_changed() {
  import -window root -crop "500x300+$X+$((Y + 22))" +repage "$work/menu_now.png"
  [ "$(compare -metric AE "$work/menu_before.png" "$work/menu_now.png" null: 2>&1)" -gt 2000 ]
}
menu_area_back() { ! menu_area_changed; }
no_primary_button() { ! primary_button >/dev/null; }
# The left edge, relative to the main window's, of the program's other visible
# window: the open menu while these steps run.
menu_left() {
  local window left
  for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$window" != "$main" ] || continue
    left=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^X=//p')
    [ -n "$left" ] && { echo $((left - X)); return 0; }
  done
  return 1
}
# Presses Alt and this letter in the main window, and waits for a menu to show.
alt_letter() {
  remember_menu_area
  xdotool windowfocus --sync "$main"
  xdotool key "alt+$1"
  wait_for "Alt+$1 opens no menu" menu_area_changed
}
# Opens the menu whose title has this letter with Alt and the letter, and
# checks that the menu shown is the one whose left edge was seen at LEFT:
# blind arrows and Return in another menu could pick Quit. Keys sent while the
# menu bar is still leaving its keyboard mode can open a neighbour; the keys
# are then sent again.
open_menu() {
  local letter=$1 left=$2 shown
  for _ in 1 2 3; do
    alt_letter "$letter"
    shown=$(menu_left || true)
    [ "$shown" = "$left" ] && return 0
    echo "Alt+$letter showed a menu at ${shown:-no place}, not at $left: again" >&2
    xdotool key Escape Escape
    wait_for "Escape leaves the menu open" menu_area_back
  done
  fail "Alt+$letter opens another menu"
}
about_closed() { ! xdotool search --onlyvisible --name '.*' 2>/dev/null | grep -qx "$1"; }

# The terms come first, under their title in that language.
small_screen_start() {
  local language=$1
  rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$out"
  "$app" --locale "$language" >>"$log" 2>&1 & pid=$!; keep_process $pid
  xdotool windowfocus --sync "$(find_window "$2")"
  xdotool key Return
  main=$(find_window Audrel)
  geometry "$main"
  [ "$X" -ge 0 ] && [ "$Y" -ge 32 ] && [ $((X + WIDTH)) -le 1366 ] && [ $((Y + HEIGHT)) -le 768 ] ||
    fail "the first window lies at $X,$Y ${WIDTH}x$HEIGHT, outside the free area 0,32 1366x736"
  shot "small_${language}_window"
  # Each menu opens under its own title: left to right in the order of the letters.
  local letter left previous=-1
  declare -A menu_at
  for letter in f e t h; do
    alt_letter "$letter"
    sleep 0.3  # the menu's popup drawn whole
    shot "small_${language}_menu_$letter"
    left=$(menu_left) || fail "Alt+$letter shows no menu window"
    [ "$left" -gt "$previous" ] || fail "Alt+$letter opened a menu at $left, left of the one before ($previous)"
    menu_at[$letter]=$left previous=$left
    xdotool key Escape
    wait_for "Escape leaves the menu open" menu_area_back
  done
  # The About window, from its menu by the keyboard: over the main window.
  open_menu h "${menu_at[h]}"
  xdotool key --delay 50 Down Down Down Down Down Down Down Down Down Down Down Down Return  # the last entry
  local about
  about=$(find_window ".*Audrel.*" "$main")
  geometry "$about"
  local about_x=$((X + WIDTH / 2)) about_y=$((Y + HEIGHT / 2))
  shot "small_${language}_about"
  geometry "$main"
  [ $((about_x - X - WIDTH / 2)) -ge -4 ] && [ $((about_x - X - WIDTH / 2)) -le 4 ] &&
    [ $((about_y - Y - HEIGHT / 2)) -ge -4 ] && [ $((about_y - Y - HEIGHT / 2)) -le 4 ] ||
    fail "the About window's middle is at $about_x,$about_y, not over the main window's"
  xdotool windowfocus --sync "$about"
  xdotool key Escape
  wait_for "the About window stays" about_closed "$about"
  add_through_dialog "$inputs/long.mp4"
  wait_for "long.mp3 does not grow" grown "$out/long.mp3" 0
  # "Remove All" from its menu by the keyboard; Escape answers "Cancel".
  open_menu e "${menu_at[e]}"
  xdotool key --delay 50 Down Down Down Return  # the last entry
  wait_for "no question before removing all" primary_button
  shot "small_${language}_remove_all"
  xdotool key Escape
  wait_for "the question stays after Escape" no_primary_button
  local size
  size=$(file_size "$out/long.mp3")
  wait_for "Escape removed the conversion" grown "$out/long.mp3" "$size"
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+q
  wait_for "no question before quitting" primary_button
  shot "small_${language}_quit_question"
  xdotool key Return
  wait_for "Return does not quit" ended
  wait "$pid" || fail "the program exited with $?"
  [ ! -e "$out/long.mp3" ] || fail "the unfinished output stays"
  echo "${SECONDS}s small screen, $language: the window on the free area, menus by Alt, Return quits"
}

if [ "${2:-}" = small-screen ]; then
  fc-list :lang=ja | grep -q . || fail "no font for Japanese text"
  set_work_area 0 32 1366 736
  small_screen_start en Agreement
  small_screen_start ja "使用許諾契約"
  exit 0
fi

# 1. First start: the terms, accepted with Return; then the empty main window.
start
agreement=$(find_window Agreement)
shot 1_terms
xdotool windowfocus --sync "$agreement"
xdotool key Return
main=$(find_window Audrel)
geometry "$main"
shot 1_placeholder
[ "$WIDTH" -ge 700 ] && [ "$HEIGHT" -ge 620 ] || fail "the main window is ${WIDTH}x$HEIGHT"
grep -qx "audrel_v1=true" "$XDG_CONFIG_HOME/quillmark.net/Audrel.conf" || fail "the acceptance is not in the settings"
echo "${SECONDS}s 1. terms accepted; main window ${WIDTH}x$HEIGHT"

# 2. A file dropped from another program's window, which keeps the focus, so
# that the finished conversion is told through the desktop's notifications.
"$drag_source" "$work/in/dropped.mp4" >"$work/drag.log" 2>&1 & keep_process $!
source_window=$(find_window "Drag source")
xdotool windowfocus --sync "$source_window"
drop_on_main "$work/drag.log" || fail "the drop was not taken"
check_output dropped 3
wait_for "no desktop notification" grep -q "^Notify|Conversion is completed|dropped" "$work/notifications.log"
shot 2_dropped
# ... and one chosen in the file dialog, finished while the main window has the
# focus: told in the window, not on the desktop.
add_through_dialog "$work/in/chosen.mp4"
check_output chosen 4
shot 5_notice
[ "$(grep -c "^Notify|" "$work/notifications.log")" = 1 ] || fail "a desktop notification with the window in focus"
echo "${SECONDS}s 2. added by drop and through the dialog; 5. told on the desktop and in the window"

# 3. Thumbnails: the newest row first, each with a picture of its video.
row1=137 row2=204 thumb_x=54
has_image_at $thumb_x $row1 || fail "no thumbnail in the first row"
has_image_at $thumb_x $row2 || fail "no thumbnail in the second row"
echo "${SECONDS}s 3. thumbnails shown"

# 6. A double click plays the finished row into the sound server...
parec -d nullsink.monitor --raw --format=s16le --channels=1 --rate=8000 >"$work/sound.raw" & keep_process $!
recorder=$!
xdotool mousemove --sync $((X + 300)) $((Y + row2)) click --repeat 2 --delay 80 1
wait_for "no sound on the monitor" loud "$work/sound.raw"
kill "$recorder"
shot 6_playing
# ... and its menu shows the file in the desktop's file manager.
remember_screen
xdotool mousemove --sync $((X + 320)) $((Y + row2)) click 3
wait_for "no menu" screen_changed
shot 6_menu
xdotool mousemove --sync $((X + 380)) $((Y + row2 + 26)) click 1
wait_for "the file manager was not asked" grep -qxF "ShowItems|file://$out/dropped.mp3|" "$work/file_manager.log"
echo "${SECONDS}s 6. played and shown in the folder"

# 7. Failures: random bytes, sound alone, and a ".vob" refused with a box.
add_through_dialog "$work/in/noise.mp4"
add_through_dialog "$work/in/sound.m4a"
check_output sound 3
wait_for "no failed row for the random bytes" reddish_at $((thumb_x - 12)) $row2
shot 7_failures
remember_screen
add_through_dialog "$work/in/disc.vob"
wait_for "no box for the .vob" screen_changed
shot 7_unsupported
remember_screen
xdotool windowfocus --sync "$main"
xdotool key Escape
wait_for "the box stays" screen_changed
echo "${SECONDS}s 7. failure rows"

# 7b. A video without sound fails and leaves no file under any name; its
# row, marked by a click, goes with Delete.
add_through_dialog "$work/in/no_audio.mp4"
wait_for "no failed row for the video without sound" reddish_at $((thumb_x - 12)) $row1
if find "$out" -maxdepth 1 -name 'no_audio*' | grep -q .; then
  fail "the failed item left $(ls "$out" | grep no_audio)"
fi
xdotool mousemove --sync $((X + 300)) $((Y + row1)) click 1
xdotool key Delete
wait_for "the failed row stays after Delete" eval '! reddish_at $((thumb_x - 12)) $row1'
echo "${SECONDS}s 7b. the failed item left no file; Delete removed its marked row"

# 7c. A click marks a row (its outline moves there from the row that played);
# Shift+Delete asks, names it, and removes that row's file and no other.
# Whether the row at this height has the marked row's outline: the primary
# colour (purple, blue well above green) on its left edge.
outlined_at() {
  import -depth 8 -window root -crop "30x1+$X+$((Y + $1))" +repage ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
pixels = data.split(maxsplit=4)[4]
sys.exit(0 if any(pixels[i + 2] - pixels[i + 1] > 50 for i in range(0, len(pixels) - 2, 3)) else 1)
'
}
add_through_dialog "$work/in/marked.mp4"
check_output marked 4
xdotool mousemove --sync $((X + 300)) $((Y + row1)) click 1
wait_for "the clicked row shows no mark" outlined_at $row1
for other in $row2 $((row2 + 67)) $((row2 + 134)) $((row2 + 201)); do
  outlined_at "$other" && fail "a second row is marked at $other"
done
xdotool key shift+Delete
wait_for "no question before removing the file" primary_button
shot 7c_remove_file
xdotool mousemove $(primary_button) click 1
wait_for "the marked row's file stays" eval '[ ! -e "$out/marked.mp3" ]'
for kept in dropped chosen sound; do
  [ -e "$out/$kept.mp3" ] || fail "$kept.mp3 went with the marked row"
done
echo "${SECONDS}s 7c. Shift+Delete removed the marked row's file alone"

# 4. A four-hour input, paused and resumed from the Edit menu while its output grows.
long=$out/long.mp3
add_through_dialog "$work/in/long.mp4"
wait_for "long.mp3 does not grow" grown "$long" 0
wait_for "no progress on the launcher" launcher_bar_is shown
edit_menu_entry 34  # Pause All
wait_for "the conversion goes on after Pause All" steady "$long"
wait_for "the launcher's progress stays while paused" launcher_bar_is cleared
shot 4_paused
# Paused it stays: this window is the behaviour under test.
paused_size=$(file_size "$long")
sleep 3
[ "$(file_size "$long")" = "$paused_size" ] || fail "the output grew while paused"
edit_menu_entry 58  # Resume All
wait_for "the conversion does not resume" grown "$long" "$paused_size"
wait_for "no progress on the launcher after resuming" launcher_bar_is shown
shot 4_resumed
echo "${SECONDS}s 4. paused and resumed, the progress on the launcher as it went"

# 8. Quitting during the conversion asks first; "Quit" ends it and takes the
# unfinished output away.
# The window is closed through its own handling on this road too: its place
# and the dialog's last folder are saved, and no view outlives its objects.
history_has "$long" && fail "the four-hour conversion ended too soon for the quitting check"
xdotool windowmove --sync "$main" 37 41
conf=$XDG_CONFIG_HOME/quillmark.net/Audrel.conf
grep -q "^mainWindowRect=" "$conf" && fail "the window's place was saved before the quit"
log_lines=$(wc -l <"$log")
xdotool windowfocus --sync "$main"
xdotool key ctrl+q
wait_for "no question before quitting" primary_button
running
shot 8_asks
xdotool mousemove $(primary_button) click 1
wait_for "the program does not quit" ended
wait "$pid" || fail "the program exited with $?"
# Where the window was moved to, give or take the few pixels of the frame.
read -r saved_x saved_y < <(sed -n 's/^mainWindowRect=@Rect(\([0-9-]*\) \([0-9-]*\) .*/\1 \2/p' "$conf")
[ -n "${saved_y:-}" ] && [ $((saved_x - 37)) -ge -4 ] && [ $((saved_x - 37)) -le 4 ] &&
  [ $((saved_y - 41)) -ge -4 ] && [ $((saved_y - 41)) -le 4 ] ||
  fail "the window's place was not saved: $(grep Rect "$conf")"
grep -qxF "openDialogDirectory=$work/in" "$conf" || fail "the dialog's folder was not saved"
tail -n +"$log_lines" "$log" | grep -E "TypeError|Cannot read property|deleted|destroyed" && fail "QML warnings at the quit"
[ ! -e "$long" ] || fail "the unfinished output stays"
ls -A "$out" | grep -vxE 'dropped.mp3|chosen.mp3|sound.mp3' && fail "other files in the output folder"
echo "${SECONDS}s 8. quit during a conversion, no partial output"

# 9. A restart shows the finished rows again; a second start raises the first
# window and leaves without one of its own. How long it took is printed for
# the record: its goal (under 3 s) is bench/quit.sh's to measure, and the
# bound here only catches a start that hangs (about 0.4 s idle, 4 s seen
# beside the other tests on a small machine). The saved place now lies on no
# screen (one since removed): the window opens on the screen.
sed -i 's/^mainWindowRect=.*/mainWindowRect=@Rect(3000 2500 760 660)/' "$conf"
start
main=$(find_window Audrel)
geometry "$main"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 1024 ] ||
  fail "the window opened at $X,$Y ${WIDTH}x$HEIGHT, off the screen"
# The newest row is the sound alone, without a picture; the one below has one.
wait_for "no restored row" has_image_at $thumb_x $row2
shot 9_restored
xdotool windowraise "$source_window"
wait_for "the other window is not raised" above "$source_window" "$main"
started=$(date +%s%N)
timeout 60 "$app" >>"$log" 2>&1 || fail "the second start exited with $?"
took=$((($(date +%s%N) - started) / 1000000))
wait_for "the first window is not raised" above "$main" "$source_window"
[ "$(xdotool search --onlyvisible --name '^Audrel$' | wc -l)" = 1 ] || fail "a second window"
shot 9_raised
xdotool windowfocus --sync "$main"
xdotool key ctrl+q
wait_for "the program does not quit" ended
wait "$pid" || fail "the program exited with $?"
echo "${SECONDS}s 9. history restored; a second start left in $took ms and raised the first"

# ---- playback to its end, and a session's end during a conversion ----
# The tones of the recorded monitor (8000 Hz, 16 bits), by fifths of a second:
# a frequency counted from the zero crossings over the part that sounds, "-"
# for a block mostly silent. The rows are tones of their own: sound.mp3
# 330 Hz, twenty.mp3 and dropped.mp3 440 Hz, chosen.mp3 550 Hz.
tones() {
  python3 - "$1" <<'PY'
import array, sys
data = open(sys.argv[1], "rb").read()
samples = array.array("h", data[:len(data) // 2 * 2])
block = 1600
for start in range(0, len(samples) - block + 1, block):
    part = samples[start:start + block]
    sounding = sum(1 for s in part if abs(s) > 50)
    if sounding < block // 4 or max(abs(s) for s in part) < 1000:
        print("-")
        continue
    crossings = sum(1 for a, b in zip(part, part[1:]) if (a < 0) != (b < 0) and max(abs(a), abs(b)) > 50)
    print(round(crossings / 2 / (sounding / 8000)))
PY
}
# Whether the recording holds at least this many seconds of a tone near this
# frequency, and then a tone near the second one.
tone_then() {
  tones "$1" | python3 -c '
import sys
seconds, first, then = float(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
near = lambda value, hz: value != "-" and abs(int(value) - hz) < 30
blocks = sys.stdin.read().split()
count = 0
for i, value in enumerate(blocks):
    count += near(value, first)
    if count * 0.2 >= seconds and near(value, then):
        sys.exit(0)
sys.exit(1)' "$2" "$3" "$4"
}
# Whether the last SECONDS of the recording hold this tone alone (its gaps
# aside), sounding in at least six tenths of them: more than one play of a
# 3 s row.
only_tone() {
  tones "$1" | python3 -c '
import sys
seconds, hz = float(sys.argv[1]), int(sys.argv[2])
blocks = sys.stdin.read().split()[-int(seconds / 0.2):]
if len(blocks) < int(seconds / 0.2):
    sys.exit(1)
loud = [value for value in blocks if value != "-"]
ok = all(abs(int(value) - hz) < 40 for value in loud) and len(loud) >= 0.6 * len(blocks)
sys.exit(0 if ok else 1)' "$2" "$3"
}
# Whether the last two seconds of the recorded monitor are silent, after sound.
silent_tail() {
  python3 - "$1" <<'PY'
import array, sys
data = open(sys.argv[1], "rb").read()
samples = array.array("h", data[:len(data) // 2 * 2])
tail = samples[-16000:]
sys.exit(0 if len(samples) > 32000 and any(abs(s) > 1000 for s in samples) and all(abs(s) < 300 for s in tail) else 1)
PY
}
# Only the finished outputs of this road are in the output folder.
only_finished_outputs() { ! ls -A "$out" | grep -vxE 'dropped.mp3|chosen.mp3|sound.mp3|twenty.mp3|minutes.mp3'; }
# Adds this sound (in/NAME.m4a) through the dialog, waits for its output and
# plays its row, the newest, while a reader paces the null sink as a sound
# card would, into NAME.raw; RECORDER is the reader.
play_new_track() {
  local name=$1
  add_through_dialog "$work/in/$name.m4a"
  check_output "$name" "$2"
  parec -d nullsink.monitor --raw --format=s16le --channels=1 --rate=8000 --latency-msec=20 >"$work/$name.raw" &
  recorder=$!
  keep_process $recorder
  xdotool mousemove --sync $((X + 300)) $((Y + row1)) click --repeat 2 --delay 80 1
  wait_for "no sound of $name.mp3" loud "$work/$name.raw"
}

# 10. A 20 s track, the newest row, played to its end: playback moves on to
# the row below it; with the search phrase leaving that 3 s row alone in the
# list, it plays again and again. Paused, the program polls nothing; a ten
# minute track plays on into a paused state.
ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=440:duration=20" -c:a aac "$work/in/twenty.m4a"
start
main=$(find_window Audrel)
geometry "$main"
play_new_track twenty 20
shot 10_playing
# The processor time of 5 s of playback, for the record: the time line of a
# 20 s track moves a pixel at nearly every report of the player, and each
# step draws the window anew.
ticks=$(cpu_ticks "$pid")
sleep 5
playing_ticks=$(($(cpu_ticks "$pid") - ticks))
for _ in $(seq 30); do tone_then "$work/twenty.raw" 18 440 330 && break; sleep 2; done
wait_for "playback does not move on from the end of the 20 s track to the row below" \
  tone_then "$work/twenty.raw" 18 440 330
shot 10_moved_on
# The phrase leaves the 330 Hz row alone in the list: whichever row plays
# now, the lone row plays next, and then again from its start.
xdotool windowfocus --sync "$main"
remember_screen
remember_toolbar
xdotool key ctrl+f
# The search box in the toolbar's place, with the focus; the rows going tells
# that the phrase reached it.
wait_for "Ctrl+F shows no search box" eval '! toolbar_as_remembered'
xdotool type --delay 50 sound
wait_for "the search phrase leaves the rows as they were" screen_changed
for _ in $(seq 6); do only_tone "$work/twenty.raw" 8 330 && break; sleep 5; done
wait_for "the lone row does not play again" only_tone "$work/twenty.raw" 8 330
shot 10_lone_row
# The phrase cleared, the box closed: the whole list again. The toolbar's
# play button pauses, and a paused player polls nothing: at most a tenth of
# a core.
xdotool key ctrl+a BackSpace Escape
# The player's buttons are laid out again once the box has gone: a click
# that comes with the keys in one batch would find them not yet in place.
wait_for "the player's buttons do not come back" toolbar_as_remembered
click_at 128 53
wait_for "the toolbar's button does not pause" silent_tail "$work/twenty.raw"
kill "$recorder"
shot 10_paused
ticks=$(cpu_ticks "$pid")
sleep 5
idle_ticks=$(($(cpu_ticks "$pid") - ticks))
bound=$(($(getconf CLK_TCK) * 5 / 10))
[ "$idle_ticks" -le "$bound" ] || fail "the program used $idle_ticks ticks in 5 s, paused"
# A ten minute track: what 5 s of its playback cost is printed for the
# record, the program's own threads and the software rasteriser's workers
# apart. Its goal (a tenth of a core) is bench/gui.sh's to measure: beside
# the other tests on a small machine the same 5 s took 13 to 60 ticks.
ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=220:duration=600" -c:a aac \
  "$work/in/minutes.m4a"
play_new_track minutes 600
ticks=$(cpu_ticks "$pid") own=$(own_cpu_ticks "$pid")
sleep 5
long_ticks=$(($(cpu_ticks "$pid") - ticks)) own_ticks=$(($(own_cpu_ticks "$pid") - own))
shot 10_playing_minutes
click_at 128 53
wait_for "the toolbar's button does not pause the ten minute track" silent_tail "$work/minutes.raw"
kill "$recorder"
echo "${SECONDS}s 10. played to the end and on to the next row ($playing_ticks ticks in 5 s of playback);" \
  "a lone row played again; paused, $idle_ticks ticks in 5 s; a ten minute track, $own_ticks ticks in 5 s" \
  "($long_ticks with the rasteriser's)"

# 11. A session's end (SIGTERM) during a conversion: the program leaves as
# through the menu's Quit, without its question: no output under any name,
# the window's place saved, exit code 0.
# The move comes first: the X server tells the program of it before the Ctrl+O
# that opens the dialog, so the program knows its place once the dialog shows.
# Moved just before the signal, the notice could still be on its way.
xdotool windowmove --sync "$main" 57 61
add_through_dialog "$work/in/long.mp4"
wait_for "long.mp3 does not grow" grown "$long" 0
kill -TERM "$pid"
wait_for "the program does not end on SIGTERM" ended
wait "$pid" || fail "the program exited with $? on SIGTERM"
[ ! -e "$long" ] || fail "the unfinished output stays after SIGTERM"
only_finished_outputs || fail "other files in the output folder after SIGTERM"
history_has "$long" && fail "the unfinished output is in the history"
read -r saved_x saved_y < <(sed -n 's/^mainWindowRect=@Rect(\([0-9-]*\) \([0-9-]*\) .*/\1 \2/p' "$conf")
[ -n "${saved_y:-}" ] && [ $((saved_x - 57)) -ge -4 ] && [ $((saved_x - 57)) -le 4 ] &&
  [ $((saved_y - 61)) -ge -4 ] && [ $((saved_y - 61)) -le 4 ] ||
  fail "the window's place was not saved at SIGTERM: $(grep Rect "$conf")"
history_has "$out/twenty.mp3" || fail "the history lost the finished rows at SIGTERM"
echo "${SECONDS}s 11. SIGTERM during a conversion: no partial output, state saved, exit 0"

# 12. "Show in Folder" with no file manager on the bus: the folder opens with
# the desktop's default handler (a stand-in xdg-open that writes down its
# arguments).
bus_ask() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus "org.freedesktop.DBus.$1" \
    "string:org.freedesktop.FileManager1"
}
no_file_manager() { ! bus_ask NameHasOwner | grep -q true; }
kill "$(bus_ask GetConnectionUnixProcessID | awk '{print $2}')"
wait_for "the file manager stays on the bus" no_file_manager
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$work/opened.log" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
PATH=$work/bin:$PATH start
main=$(find_window Audrel)
geometry "$main"
remember_screen
xdotool mousemove --sync $((X + 320)) $((Y + row1)) click 3
wait_for "no menu" screen_changed
shot 12_menu
xdotool mousemove --sync $((X + 380)) $((Y + row1 + 26)) click 1
wait_for "the folder was not opened without a file manager" grep -qxF "file://$out" "$work/opened.log"
xdotool windowfocus --sync "$main"
xdotool key ctrl+q
wait_for "the program does not quit" ended
wait "$pid" || fail "the program exited with $?"
echo "${SECONDS}s 12. Show in Folder without a file manager opened the folder"
