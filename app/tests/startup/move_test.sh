#!/usr/bin/env bash
# The offer to move into the Applications folder, with installed trees on a
# private X server: one in Downloads moves when the user agrees, the menu's
# entry follows it and the new copy starts; a second copy hands over to the
# running one; a declined offer comes again unless "Do not ask again" was
# ticked. Saves the question as move_to_applications.png.
#   move_test.sh CMAKE BUILD_DIR SCREENSHOT_DIR
set -euo pipefail
cmake=$1 build=$(realpath "$2") shots=$3

for tool in Xvfb xauth xdotool import compare convert desktop-file-validate python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

work=$(mktemp -d)
# Kept after a failure, logs and all, for a look.
trap 'status=$?; [ $status -ne 0 ] && echo "kept: $work" >&2 || rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/../support/installed_tree.sh"
install_tree "$cmake" "$build" "$work/stage"
mkdir -p "$shots"
rm -f "$shots/move_to_applications.png"
cp "$(dirname "${BASH_SOURCE[0]}")/../support/kept_processes.sh" "$work/"

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
stage=$1 work=$2 shots=$3
question='^Move to Applications folder in your Home folder\?$'
# A port below the range the system hands out, so that no other test's server
# can be given it while these programs still call there.
closed=127.0.0.1:9
export QM_WEB_HOST=$closed QM_ANALYTICS_URL=http://$closed/collect QM_PUBLIC_ANALYTICS_URL=http://$closed/collect
: >"$work/no-certificates.pem"
export SSL_CERT_FILE=$work/no-certificates.pem SSL_CERT_DIR=$work/no-certificates
export LANG=C.UTF-8 LC_ALL= LANGUAGE= QT_QUICK_BACKEND=software
# Under AddressSanitizer: llvm-symbolizer takes a program's path between double
# quotes, and the one under 'moving "100%"' would hang it at the exit's leak
# check; addr2line stands in. A program that has moved itself is no longer
# where its leak check looks for it, and addr2line ends at once there: its
# frames are answered as unknown instead, which leaves the suppressions that
# go by library to judge the report (the sanitizer picks its way of talking
# by the tool's name).
mkdir -p "$work/symbolizer"
cat >"$work/symbolizer/addr2line" <<'TOOL'
#!/bin/sh
for module; do :; done
[ -e "$module" ] && exec /usr/bin/addr2line "$@"
while read -r _; do printf '??\n??:0\n'; done
TOOL
chmod +x "$work/symbolizer/addr2line"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}external_symbolizer_path=$work/symbolizer/addr2line"
unset LD_LIBRARY_PATH XDG_DOWNLOAD_DIR
. "$work/kept_processes.sh"
trap stop_kept_processes EXIT

fail() {
  echo "FAIL: $*" >&2
  import -window root "$work/fail.png" 2>/dev/null || true
  for log in "$work"/*/audrel.log; do echo "--- $log" >&2; grep -v "\[debug\]" "$log" | tail -n 15 >&2; done
  exit 1
}
# A fresh user whose ~/Applications already holds something, so that no
# answer can reach the system's /opt.
new_home() {
  home=$work/$1
  mkdir -p "$home/Applications/Tools" && mkdir -m 700 "$home/runtime"
  export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
  export XDG_RUNTIME_DIR=$home/runtime TMPDIR=$home/runtime
}
start() { "$1" >>"$home/audrel.log" 2>&1 & pid=$!; keep_process $pid; }
# The first visible window whose title matches, polled for at most 60 s.
window() {
  for _ in $(seq 600); do
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 && return 0
    sleep 0.1
  done
  fail "no window '$1'"
}
press() { xdotool windowfocus --sync "$1" && xdotool key "$2"; }
# A window just shown may not take its keys yet: the key again until the window goes.
answer() {
  for _ in $(seq 6); do
    press "$1" "$2" 2>/dev/null || true
    for _ in $(seq 50); do
      xdotool search --onlyvisible --name "$3" 2>/dev/null | grep -qxF "$1" || return 0
      sleep 0.1
    done
  done
  fail "the window '$3' stays"
}
# Waits for a program to end, and for its exit code when this shell started it.
ended() {
  if [ "$1" != "${relaunched:-}" ]; then
    wait "$1" || fail "exit code $? from $2"
    return
  fi
  for _ in $(seq 600); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  fail "$2 does not end"
}
# A window just shown may not take its shortcuts yet: Ctrl+Q again until the program ends.
quit() {
  for _ in $(seq 6); do
    press "$1" ctrl+q 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$2" 2>/dev/null || break 2; sleep 0.1; done
  done
  ended "$2" "$3"
}
# How many processes run this executable.
running_from() {
  local count=0 exe
  for exe in /proc/[0-9]*/exe; do [ "$(readlink "$exe" 2>/dev/null)" = "$1" ] && count=$((count + 1)); done
  echo "$count"
}
executable_of() { readlink "/proc/$(xdotool getwindowpid "$1")/exe"; }
no_question() { [ -z "$(xdotool search --onlyvisible --name "$question" 2>/dev/null)" ] || fail "asked $1"; }

# 1. From ~/Downloads: the question, answered with its default button. The tree
# moves to ~/Applications, the menu's entry starts it there, and the new copy
# opens its window without asking again. The home's name needs quoting and
# escaping in the entry's command.
new_home 'moving "100%"'
mkdir -p "$HOME/Downloads" && cp -a "$stage" "$HOME/Downloads/Audrel-1.0"
tree=$HOME/Downloads/Audrel-1.0/lib/audrel
moved=$HOME/Applications/audrel
start "$tree/bin/audrel"
first=$pid
asked=$(window "$question")
xdotool windowfocus --sync "$asked"
sleep 1  # the box painted before the picture
import -window root "$shots/move_to_applications.png"
answer "$asked" Return "$question"
ended "$first" "the moved program"
[ ! -e "$tree" ] || fail "the tree stays in Downloads"
[ -x "$moved/bin/audrel" ] && [ -f "$moved/Resources/eula.txt" ] || fail "no tree in ~/Applications"
[ -z "$(find "$HOME/Applications" -maxdepth 1 -name '.*')" ] || fail "a half copy stays beside"
entry=$XDG_DATA_HOME/applications/audrel.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate"
exec_line=Exec=\"$(sed 's/"/\\\\"/g; s/%/%%/g' <<<"$moved/bin/audrel")\"
grep -qxF "$exec_line" "$entry" || fail "the menu's entry does not start the new place: $(grep ^Exec= "$entry")"
grep -qx "Icon=audrel" "$entry" || fail "the menu's entry has no icon"
grep -q "<svg" "$XDG_DATA_HOME/icons/hicolor/scalable/apps/audrel.svg" || fail "no icon beside the entry"
agreement=$(window '^Agreement$')
no_question "from ~/Applications"
[ "$(executable_of "$agreement")" = "$moved/bin/audrel" ] || fail "the new window is not the moved program's"
answer "$agreement" Return '^Agreement$'
main=$(window '^Audrel$')
relaunched=$(xdotool getwindowpid "$main")
keep_process $relaunched
echo "1. moved to ~/Applications and started there"

# 2. Another copy from Downloads while the moved one runs: it hands over to the
# running one and leaves, and copies nothing.
cp -a "$stage" "$HOME/Downloads/Again"
start "$HOME/Downloads/Again/lib/audrel/bin/audrel"
answer "$(window "$question")" Return "$question"
ended "$pid" "the copy that hands over"
# The moved program it started passes the start on to the running one and leaves.
for _ in $(seq 600); do [ "$(running_from "$moved/bin/audrel")" = 1 ] && break; sleep 0.1; done
[ "$(running_from "$moved/bin/audrel")" = 1 ] || fail "the start handed over stays"
[ -x "$HOME/Downloads/Again/lib/audrel/bin/audrel" ] || fail "the copy that handed over was removed"
[ "$(xdotool search --onlyvisible --name '^Audrel$' | wc -l)" = 1 ] || fail "a second main window"
kill -0 "$relaunched" || fail "the running copy ended"
quit "$main" "$relaunched" "the moved program"
echo "2. handed over to the running copy"

# 3. From the download folder the user's folders file names: declined, the
# offer comes at the next start; declined with "Do not ask again", never.
new_home declining
mkdir -p "$XDG_CONFIG_HOME" "$HOME/Fetched"
echo 'XDG_DOWNLOAD_DIR="$HOME/Fetched"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
cp -a "$stage" "$HOME/Fetched/Audrel-1.0"
program=$HOME/Fetched/Audrel-1.0/lib/audrel/bin/audrel
start "$program"
answer "$(window "$question")" Escape "$question"
answer "$(window '^Agreement$')" Return '^Agreement$'
quit "$(window '^Audrel$')" "$pid" "the first declining start"
settings=$XDG_CONFIG_HOME/quillmark.net/Audrel.conf
! grep -q moveToApplicationsFolderAlertSuppress "$settings" || fail "suppressed without the box ticked"
start "$program"
asked=$(window "$question")
# A mnemonic holds the box down for 100 ms and ticks it then; an Escape in
# that time only lets the box go, as it would for a user that quick. So the
# Escape waits for the tick: pixels of the box that turn dark (held down, the
# box only greys), against the question as drawn with the focus.
xdotool windowfocus --sync "$asked"
drawn_alike() {
  import -window "$asked" "$work/question.png"
  sleep 0.2
  [ "$(import -window "$asked" png:- | compare -metric AE "$work/question.png" - null: 2>&1)" = 0 ]
}
for _ in $(seq 300); do drawn_alike && break; done
darkened() {
  import -window "$asked" png:- | convert "$work/question.png" - -colorspace gray -threshold 50% \
    -compose difference -composite -format '%[fx:round(mean * w * h)]' info:
}
press "$asked" alt+n
for _ in $(seq 600); do [ "$(darkened)" -ge 10 ] && break; sleep 0.1; done
[ "$(darkened)" -ge 10 ] || fail "Alt+N does not tick the box"
answer "$asked" Escape "$question"
quit "$(window '^Audrel$')" "$pid" "the second declining start"
grep -qx "moveToApplicationsFolderAlertSuppress=true" "$settings" || fail "the tick is not in the settings"
start "$program"
main=$(window '^Audrel$')
no_question "after \"Do not ask again\""
quit "$main" "$pid" "the start after the tick"
[ -x "$program" ] && [ ! -e "$HOME/Applications/audrel" ] || fail "a declined tree moved"
echo "3. declined, asked again, and not after the tick"
SESSION

"$(dirname "${BASH_SOURCE[0]}")/../support/private_x_server.sh" -s "-screen 0 1280x1024x24" bash "$work/session.sh" "$work/stage" "$work" "$shots"
echo "PASS"
