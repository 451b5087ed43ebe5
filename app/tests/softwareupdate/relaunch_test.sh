#!/usr/bin/env bash
# Drives an installed tree (`cmake --install`) of the real program on a private
# X server and session bus, its update feed, archives and in-app messages on a
# loopback server, signed with a key of this test written into the tree:
#  - updates it must refuse (an older release offered as newer, an archive
#    signed with another key, a 7z entry whose checksum fails): it says so,
#    goes on running, and the tree stays the old one, whole;
#  - "Install and Relaunch" with an in-app message on screen: the program ends
#    with 0, without QML warnings, and the new release starts in its place;
#  - every way of quitting (the menu, Ctrl+Q, Ctrl+Q with the question answered
#    "Quit") ends with 0 and saves the window's place and the dialog's folder;
#  - a saved place on no screen opens on the screen.
# Saves pictures as relaunch_<state>.png.
#   relaunch_test.sh CMAKE BUILD_DIR BUS_CONFIG SCREENSHOT_DIR
set -euo pipefail

if [ "${1:-}" != --session ]; then
  for tool in Xvfb xauth xdotool xclip dbus-run-session import convert compare ffmpeg openssl zip 7zz python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
  done
  cmake=$1 build=$(realpath "$2") bus_config=$3
  export shots=$4
  mkdir -p "$shots"
  rm -f "$shots"/relaunch_*.png
  export work
  work=$(mktemp -d)
  trap 'status=$?; [ $status -ne 0 ] && echo "kept: $work" >&2 || rm -rf "$work"' EXIT
  . "$(dirname "${BASH_SOURCE[0]}")/../support/installed_tree.sh"
  install_tree "$cmake" "$build" "$work/prefix"
  "$(dirname "${BASH_SOURCE[0]}")/../support/private_x_server.sh" -s "-screen 0 1280x1024x24" dbus-run-session --config-file="$bus_config" -- "${BASH_SOURCE[0]}" --session
  echo PASS
  exit 0
fi

# ---- on the private X server and session bus ----
prefix=$work/prefix
bundle=$prefix/lib/audrel
home=$work/home
mkdir -p "$home" && mkdir -m 700 "$home/runtime"
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
export XDG_RUNTIME_DIR=$home/runtime TMPDIR=$home/runtime
unset LD_LIBRARY_PATH
# Qt Quick draws without OpenGL: the GL driver's render thread stalls under
# AddressSanitizer.
export QT_QUICK_BACKEND=software
conf=$XDG_CONFIG_HOME/quillmark.net/Audrel.conf
log=$work/audrel.log
: >"$log"
. "$(dirname "${BASH_SOURCE[0]}")/../support/kept_processes.sh"
trap stop_kept_processes EXIT

fail() {
  echo "FAIL: $*" >&2
  import -window root "$shots/relaunch_fail.png" 2>/dev/null || true
  echo "--- program log" >&2; grep -hv "\[debug\]" "$log" "$XDG_DATA_HOME"/*/*/app_*.log 2>/dev/null | tail -n 30 >&2 || true
  exit 1
}
shot() { import -window root "$shots/relaunch_$1.png"; }
window_tenths=900 wait_tenths=900
. "$(dirname "${BASH_SOURCE[0]}")/../support/x_windows.sh"
ended() { ! kill -0 "$pid" 2>/dev/null; }
# The program's own log (the updater and the installer write there).
logged() { grep -rqsF --include='app_*.log' -- "$1" "$XDG_DATA_HOME"; }
manifest() {
  (cd "$1" && find . -mindepth 1 -printf '%P %y %l\n' | sort && find . -type f -print0 | sort -z | xargs -0 md5sum)
}
history_has() { grep -rqsF --include='*.xml' "$1" "$XDG_DATA_HOME"; }
file_size() { stat -c %s "$1" 2>/dev/null || echo -1; }
grown() { [ "$(file_size "$1")" -gt 0 ]; }
qml_warnings() { tail -n +"$1" "$log" | grep -E "TypeError|Cannot read property|deleted|destroyed"; }

# The key of this test, in place of the makers' one in the installed tree.
openssl genpkey -algorithm ed25519 -out "$work/key.pem" 2>/dev/null
openssl genpkey -algorithm ed25519 -out "$work/other.pem" 2>/dev/null
openssl pkey -in "$work/key.pem" -pubout -outform DER | tail -c 32 | base64 >"$bundle/Resources/update-key"
manifest "$bundle" >"$work/old.manifest"

# The new release: the installed tree marked 9.0, with a file of its own.
served=$work/served
mkdir -p "$served" "$work/new"
cp -a "$bundle" "$work/new/Audrel"
echo 9.0 >"$work/new/Audrel/Resources/version"
echo "text of the new release only" >"$work/new/Audrel/Resources/new-only.txt"
manifest "$work/new/Audrel" >"$work/new.manifest"
# Deflated as releases are, at the quickest level: a sanitizer build's tree is large.
(cd "$work/new" && zip -1 -qry "$served/new.zip" Audrel)
# The refused ones hold only what their checks read (a sanitizer build's tree
# is large): a release that calls itself 1.0, and one whose 7z entry breaks.
for tree in older broken; do mkdir -p "$work/$tree/Audrel/Resources"; done
echo 1.0 >"$work/older/Audrel/Resources/version"
echo 9.0 >"$work/broken/Audrel/Resources/version"
echo "text of the new release only" >"$work/broken/Audrel/Resources/new-only.txt"
(cd "$work/older" && zip -qry "$served/older.zip" Audrel)
(cd "$work/broken" && zip -qry "$served/other-key.zip" Audrel)
# Stored, not compressed, so that a byte of one entry can be changed.
(cd "$work/broken" && 7zz a -bd -mx0 "$served/corrupt.7z" Audrel >/dev/null)
python3 - "$served/corrupt.7z" <<'PY'
import sys
path = sys.argv[1]
data = open(path, "rb").read()
assert data.count(b"text of the new release only") == 1
open(path, "wb").write(data.replace(b"text of the new release only", b"text of the new release 0nly"))
PY
sign() { openssl pkeyutl -sign -rawin -inkey "$1" -in "$2" | base64 -w0; }
# Offers `archive` as version 9.0, signed with `key`.
offer() {
  local archive=$1 key=$2 attribute=url
  [ "${archive##*.}" = 7z ] && attribute=sparkle:urlLzma
  cat >"$served/feed.xml" <<FEED
<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="https://quillmark.net/xml-namespaces/update"><channel><title>updates</title>
<item><title>Version 9.0</title><description>The new release.</description><sparkle:version>9.0</sparkle:version>
<enclosure sparkle:os="linux-64" $attribute="http://127.0.0.1:$port/$archive" sparkle:edSignature="$(sign "$key" "$served/$archive")"/>
</item></channel></rss>
FEED
}
# An in-app message with an action, served only to the run that installs.
cat >"$served/on-screen.xml" <<'MESSAGES'
<?xml version="1.0" encoding="UTF-8"?>
<messages><message><id>relaunch-notice</id><title>A notice</title><content>Shown while the update installs.</content>
<permanent>true</permanent><actions><action title="Read More" url="https://example.com/more"/></actions></message></messages>
MESSAGES

# Inputs for the quitting roads, each in a folder of its own, and a long one
# that is still converting when the program is asked to quit.
make_input() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
for road in menu keys question; do
  mkdir -p "$work/$road"
  make_input -f lavfi -i "sine=frequency=440:duration=1" -f lavfi -i "color=size=32x32:rate=5:duration=1" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$work/$road/$road.mp4"
done
make_input -f lavfi -i "testsrc2=size=32x32:rate=1:duration=10" -f lavfi -i "sine=frequency=660:duration=10" \
  -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest "$work/ten.mp4"
make_input -stream_loop -1 -i "$work/ten.mp4" -t 14400 -c copy "$work/question/long.mp4"

python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$served" >"$work/server.log" 2>&1 & keep_process $!
wait_for "the loopback server" grep -q "port" "$work/server.log"
port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/server.log" | head -n 1)
export QM_WEB_HOST=127.0.0.1:$port QM_ANALYTICS_URL=http://127.0.0.1:$port/collect
export QM_PUBLIC_ANALYTICS_URL=http://127.0.0.1:$port/collect
: >"$work/no-certificates.pem"
export SSL_CERT_FILE=$work/no-certificates.pem SSL_CERT_DIR=$work/no-certificates

# The program's first update check and message fetch come 10 and 30 seconds
# after its start; the runs that wait for them have them 3 seconds after it.
soon() { QM_UPDATE_FIRST_CHECK_MS=3000 QM_MESSAGES_FIRST_FETCH_MS=3000 "$@"; }
start() {
  log_lines=$(($(wc -l <"$log" 2>/dev/null || echo 0) + 1))
  "$prefix/bin/audrel" "$@" >>"$log" 2>&1 & pid=$!
  keep_process "$pid"
}
main_window() {
  if [ ! -f "$conf" ] || ! grep -q "audrel_v1=true" "$conf"; then
    local agreement
    agreement=$(find_window Agreement)
    xdotool windowfocus --sync "$agreement"
    xdotool key Return
  fi
  main=$(find_window Audrel)
  geometry "$main"
}
# Quits with Ctrl+Q in the main window; the program ends with 0 and no QML warning.
quit_with_keys() {
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+q
  ended_cleanly "$1"
}
ended_cleanly() {
  wait_for "$1: the program does not quit" ended
  local status=0
  wait "$pid" || status=$?
  [ $status = 0 ] || fail "$1: the program exited with $status"
  ! qml_warnings "$log_lines" || fail "$1: QML warnings at the quit"
}
# The updater's dialog, offered at the first check after the start; its
# default button goes on.
accept_update() {
  local dialog
  dialog=$(find_window "Software Update")
  xdotool windowfocus --sync "$dialog"
  xdotool key Return
}

failure_box() {
  local box
  box=$(window_named "Software Update") && [ -n "$box" ] || return 1
  geometry "$box"
  import -window "$box" "$work/box.png"
  # The box is the one with the information icon's blue.
  [ "$(convert "$work/box.png" -fuzz 3% -fill white +opaque '#2878d2' -fill black -opaque '#2878d2' -format '%[fx:mean < 0.99]' info:)" = 1 ]
}

# 1. Updates the installed program must refuse: each said in the log and in a
# box, the program goes on and ends cleanly, and the tree stays as it was.
refuse() {
  local scenario=$1 archive=$2 key=$3 reason=$4
  offer "$archive" "$key"
  soon start --appcast "http://127.0.0.1:$port/feed.xml"
  main_window
  accept_update
  wait_for "$scenario: not refused" logged "$reason"
  # The box that says so, under the dialog's title; Escape closes it.
  wait_for "$scenario: no box" failure_box
  shot "refused_$scenario"
  local box
  box=$(window_named "Software Update")
  xdotool windowfocus --sync "$box"
  xdotool key Escape
  wait_for "$scenario: the box stays" test -z "$(window_named "Software Update")"
  quit_with_keys "$scenario"
  manifest "$bundle" | diff -q - "$work/old.manifest" >/dev/null || fail "$scenario: the installed tree changed"
  echo "${SECONDS}s refused: $scenario"
}
refuse downgrade older.zip "$work/key.pem" "bundle version 1.0, offered as 9.0"
refuse other_key other-key.zip "$work/other.pem" "archive signature invalid"
refuse corrupt_7z corrupt.7z "$work/key.pem" "failed, error: 5, description: Error 3 while extracting"

# 2. "Install and Relaunch" with an in-app message on screen.
offer new.zip "$work/key.pem"
soon start --appcast "http://127.0.0.1:$port/feed.xml" --messages "http://127.0.0.1:$port/on-screen.xml"
main_window
first=$pid
wait_for "no in-app message" grep -q "GET /on-screen.xml" "$work/server.log"
sleep 2  # the message slides in; the picture below is looked at, not checked
accept_update
wait_for "the update is not unpacked" logged "extract completed"
shot update_ready
accept_update
ended_cleanly "install and relaunch"
wait_for "the installer did not complete" logged "[Installer] completed"
# The new release, relaunched from the installed tree.
pid=
for _ in $(seq 900); do
  for window in $(xdotool search --onlyvisible --name '^Audrel$' 2>/dev/null); do
    pid=$(xdotool getwindowpid "$window" 2>/dev/null) && [ "$pid" != "$first" ] && break 2
  done
  sleep 0.1
done
[ -n "$pid" ] || fail "no relaunched program"
keep_process "$pid"
[ "$(readlink "/proc/$pid/exe")" = "$bundle/bin/audrel" ] || fail "the relaunched program is $(readlink "/proc/$pid/exe")"
manifest "$bundle" | diff -q - "$work/new.manifest" >/dev/null || fail "the installed tree is not the new release, whole"
main=$(find_window Audrel)
shot relaunched
echo "${SECONDS}s installed and relaunched: $(cat "$bundle/Resources/version")"
xdotool windowfocus --sync "$main"
xdotool key ctrl+q
wait_for "the relaunched program does not quit" ended

# 3. Every way of quitting closes the window through its own handling: its
# place and the dialog's last folder are saved, the exit code is 0.
out=$HOME/Music/Audrel
# Moves the main window to x = y = `$2`, adds the input `$3` from the road's
# folder and, once it is converted (or, for the long one, under way: either
# says the dialog has taken it), quits by the road `$1`.
quit_road() {
  local road=$1 at=$2 input=$3
  start
  main_window
  xdotool windowmove --sync "$main" "$at" "$at"
  add_through_dialog "$work/$road/$input.mp4"
  if [ "$road" = question ]; then
    wait_for "$road: $input.mp3 does not grow" grown "$out/$input.mp3"
  else
    wait_for "$road: $input.mp3 is not converted" history_has "$out/$input.mp3"
  fi
  geometry "$main"
  "quit_$road"
  ended_cleanly "quit by $road"
  local saved
  saved=$(sed -n 's/^mainWindowRect=@Rect(\([0-9-]*\) \([0-9-]*\) .*/\1 \2/p' "$conf")
  read -r saved_x saved_y <<<"$saved"
  [ -n "${saved_y:-}" ] && [ $((saved_x - at)) -ge -4 ] && [ $((saved_x - at)) -le 4 ] &&
    [ $((saved_y - at)) -ge -4 ] && [ $((saved_y - at)) -le 4 ] ||
    fail "quit by $road: the window's place was not saved: $(grep Rect "$conf")"
  grep -qxF "openDialogDirectory=$work/$road" "$conf" || fail "quit by $road: the dialog's folder was not saved"
  echo "${SECONDS}s quit by $road: exit 0, place and folder saved"
}
quit_menu() {
  xdotool windowfocus --sync "$main"
  xdotool mousemove --sync $((X + 14)) $((Y + 10)) click 1
  wait_for "the File menu does not open" other_window_shown
  sleep 0.5  # the popup drawn whole, for the picture
  shot menu
  xdotool mousemove --sync $((X + 40)) $((Y + 59)) click 1
}
quit_keys() {
  xdotool windowfocus --sync "$main"
  xdotool key ctrl+q
}
# The question lies in the middle of the window; "Quit" is its left, purple button.
quit_button_drawn() {
  local rgb red green blue
  rgb=$(import -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- | grep -o 'srgb([0-9,]*)' | tr -dc '0-9,')
  IFS=, read -r red green blue <<<"$rgb"
  [ $((red - 158)) -ge -30 ] && [ $((red - 158)) -le 30 ] && [ $((green - 118)) -ge -30 ] &&
    [ $((green - 118)) -le 30 ] && [ $((blue - 222)) -ge -30 ] && [ $((blue - 222)) -le 30 ]
}
quit_question() {
  quit_keys
  local x=$((X + WIDTH / 2 - 120)) y=$((Y + HEIGHT / 2 + 33))
  wait_for "no question before quitting" quit_button_drawn "$x" "$y"
  shot question
  xdotool mousemove --sync "$x" "$y" click 1
}
quit_road menu 61 menu
quit_road keys 83 keys
quit_road question 45 long
[ ! -e "$out/long.mp3" ] || fail "the unfinished output stays"

# 4. A saved place on no screen (one since unplugged): the window opens on the screen.
sed -i 's/^mainWindowRect=.*/mainWindowRect=@Rect(3000 2500 760 660)/' "$conf"
start
main_window
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1280 ] && [ $((Y + HEIGHT)) -le 1024 ] ||
  fail "the window opened at $X,$Y ${WIDTH}x$HEIGHT, off the screen"
# ... and is drawn there: the screen's picture at its place is the window's light grey.
drawn() {
  [ "$(import -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage -colorspace gray -format '%[fx:mean > 0.5]' info:)" = 1 ]
}
wait_for "the window is not drawn on the screen" drawn
shot restored_on_screen
quit_with_keys "restored on the screen"
echo "${SECONDS}s a place on no screen opens on the screen"
crashes=$(find "$XDG_DATA_HOME" -path '*crashdb/*' \( -name '*.crash' -o -name '*.dmp' \))
[ -z "$crashes" ] || fail "crash reports: $crashes"
