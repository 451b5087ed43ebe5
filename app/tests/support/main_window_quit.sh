# Sourced by the real-window tests that quit the program while it fetches:
# a file dropped on the main window (so that it shows an ad and fetches its
# banner) and the window's close button. The sourcing script has sourced
# x_windows.sh, pointer_drag.sh and kept_processes.sh, and sets work (its
# folder, holding dropped.vob), home (this start's), drag_source (the drag
# source program) and main (the main window).
# shellcheck shell=bash

# Drags the file from a window of its own onto the main window. That window
# (its process: drag_pid) must stay until the program has asked for the ad:
# the program fetches the names from it after the drop.
drop_file() {
  "$drag_source" "$work/dropped.vob" >"$home/drag.log" 2>&1 &
  drag_pid=$!
  keep_process "$drag_pid"
  local window
  window=$(find_window "Drag source")
  geometry "$main"
  xdotool windowfocus --sync "$window"
  drop_on_main "$home/drag.log" || fail "the drop does not end"
}
# Asks the window to close as a window manager's close button does.
close_window() {
  python3 - "$1" <<'PY'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary('libX11.so.6')
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XInternAtom.restype = ctypes.c_ulong
class ClientMessage(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [('message', ClientMessage), ('pad', ctypes.c_long * 24)]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit('close_window: the display cannot be opened')
event = Event()
event.message.type = 33  # ClientMessage
event.message.window = int(sys.argv[1])
event.message.message_type = x11.XInternAtom(display, b'WM_PROTOCOLS', 0)
event.message.format = 32
event.message.data[0] = x11.XInternAtom(display, b'WM_DELETE_WINDOW', 0)
if not x11.XSendEvent(display, int(sys.argv[1]), 0, 0, ctypes.byref(event)):
    sys.exit('close_window: the close request was not sent')
# Returns once the server has handled the request, so the quit is timed from there.
x11.XSync(display, 0)
PY
}

# Once the loopback peer (its log: $work/peer.log) has printed its port, every
# web service of the program goes to it, trusted through $work/cert.pem; the
# message and update feeds are asked for soon after the start.
use_loopback_peer() {
  wait_for "the loopback peer" grep -q '^port' "$work/peer.log"
  port=$(awk '/^port/ { print $2 }' "$work/peer.log")
  export QM_WEB_HOST=127.0.0.1:$port QM_ANALYTICS_URL=https://127.0.0.1:$port/collect
  export QM_PUBLIC_ANALYTICS_URL=https://127.0.0.1:$port/collect
  export SSL_CERT_FILE=$work/cert.pem SSL_CERT_DIR=$work/no-certificates
  export QM_MESSAGES_FIRST_FETCH_MS=500 QM_UPDATE_FIRST_CHECK_MS=500
  unset LD_LIBRARY_PATH
}

# start_program HOME: a start of $app with a home of its own, the terms
# accepted and at its fifth launch (ads are asked for from the third on); sets
# home, log, pid and main.
start_program() {
  home=$1
  mkdir -p "$home/config/quillmark.net" && mkdir -m 700 "$home/runtime"
  printf '[Agreement]\naudrel_v1=true\n[Notification]\nrunCount=4\n' >"$home/config/quillmark.net/Audrel.conf"
  log=$home/audrel.log
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
    XDG_RUNTIME_DIR=$home/runtime TMPDIR=$home/runtime "$app" >"$log" 2>&1 &
  pid=$!
  keep_process "$pid"
  main=$(find_window Audrel)
}

# quit_program LABEL ROAD CAP: quits the program by ROAD (ctrl+q, close or a
# signal's name) and prints "LABEL: ended in N ms" from the moment the request
# has gone (starting Python alone can take a second on a busy machine); adds
# to failures a non-zero exit, or a program still there after CAP seconds,
# which is then killed.
quit_program() {
  local label=$1 road=$2 cap=$3 t0 took status=0
  case $road in
    ctrl+q) xdotool windowfocus --sync "$main" key ctrl+q ;;
    close) close_window "$main" ;;
    *) kill -"$road" "$pid" ;;
  esac
  t0=$(date +%s%N)
  while kill -0 "$pid" 2>/dev/null && [ $(($(date +%s%N) - t0)) -lt $((cap * 1000000000)) ]; do sleep 0.05; done
  took=$((($(date +%s%N) - t0) / 1000000))
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" || status=$?
    echo "$label: ended in $took ms, exit code $status"
    [ "$status" -eq 0 ] || failures+=("$label: ended in $took ms, exit code $status")
  else
    kill -9 "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$label: still running after $took ms, killed"
    failures+=("$label: still running after $took ms, killed")
  fi
}
