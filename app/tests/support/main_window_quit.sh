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
