#!/usr/bin/env bash
# Every quit road ends the real program while something it fetched
# from the makers' services is still downloading or decoding: a banner whose
# server sends one byte every 0.5 s, each hostile banner of
# support/hostile_pictures.py while it decodes, and every feed (messages, ads,
# updates, crash settings, analytics) trickling at once. The services are one
# loopback HTTPS peer with a certificate of the test's own. One start of the
# program per case, on one private X server and session bus; a program still
# there 10 s after the quit is killed and the case fails. That bound only
# catches a quit that hangs (each road ends in about 0.2 s idle, a few
# seconds at most on a busy two-core machine), and it is well under the
# downloads' own 30 s deadline, which began before the quit: a quit that waits
# for that deadline instead of ending the downloads fails. The time each road
# took is printed for the record, and its goal (under 3 s) is bench/quit.sh's
# to measure.
#   quit_during_downloads_test.sh AUDREL DRAG_SOURCE BUS_CONFIG
set -euo pipefail

if [ "${1:-}" != --session ]; then
  for tool in Xvfb xauth xdotool dbus-run-session openssl python3; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
  done
  export app=$1 drag_source=$2 work
  work=$(mktemp -d)
  trap 'status=$?; [ $status -ne 0 ] && echo "kept: $work" >&2 || rm -rf "$work"' EXIT
  support=$(dirname "${BASH_SOURCE[0]}")/../support
  python3 "$support/hostile_pictures.py" "$work/pictures"
  # The peer's certificate, trusted as its own authority through SSL_CERT_FILE.
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
    -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
  # Refused by its name once added, after it has asked for an ad.
  echo "not a film" >"$work/dropped.vob"
  "$support/private_x_server.sh" -s "-screen 0 1280x1024x24" dbus-run-session --config-file="$3" -- \
    "${BASH_SOURCE[0]}" --session
  echo PASS
  exit 0
fi

# ---- on the private X server and session bus ----
. "$(dirname "${BASH_SOURCE[0]}")/../support/kept_processes.sh"
trap 'stop_kept_processes KILL' EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -z "${log:-}" ] || { echo "--- program log" >&2; grep -v "\[debug\]" "$log" | tail -n 20 >&2 || true; }
  exit 1
}
. "$(dirname "${BASH_SOURCE[0]}")/../support/x_windows.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../support/pointer_drag.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../support/main_window_quit.sh"

# The peer: the case in $work/case says what it serves. Each request is
# logged as "asked PATH" when it comes and "served PATH" once sent whole.
echo none >"$work/case"
python3 -u - "$work" >"$work/peer.log" 2>&1 <<'PY' & keep_process $!
import http.server, ssl, sys, threading, time
work = sys.argv[1]
FEEDS = ('/app/messages/', '/app/advertisement/', '/app/appcast/', '/app/settings/', '/collect')

LOG = threading.Lock()

def note(*words):  # one whole line: the handlers' threads print at once
    with LOG:
        print(*words, flush=True)

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, form, *args):
        pass

    def do_GET(self):
        path = self.path.split('?')[0]
        case = open(work + '/case').read().strip()
        note('asked', path)
        try:
            if (case == 'feeds' and path.startswith(FEEDS)) or path == '/banner/trickle':
                self.trickle()
            elif path == '/app/advertisement/tollan.xml':
                self.send(b'<ads><group><application><context><ad id="quit" rate="1"><url>https://127.0.0.1/offer'
                          b'</url><text>An offer</text><bannerurl>https://127.0.0.1:%d/banner/%s</bannerurl>'
                          b'</ad></context></application></group></ads>' % (port, case.encode()))
            elif path.startswith('/banner/'):
                self.send(open(work + '/pictures/' + path[len('/banner/'):], 'rb').read())
            else:
                self.send(b'', 404)
            note('served', path)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            note('dropped', path)

    def send(self, body, status=200):
        self.send_response(status)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def trickle(self):  # one byte every 0.5 s, for five minutes at most
        self.send_response(200)
        self.send_header('Content-Length', '100000')
        self.end_headers()
        for _ in range(600):
            self.wfile.write(b'x')
            self.wfile.flush()
            time.sleep(0.5)

server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
port = server.server_address[1]
tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
tls.load_cert_chain(work + '/cert.pem', work + '/key.pem')
server.socket = tls.wrap_socket(server.socket, server_side=True)
print('port', port, flush=True)
server.serve_forever()
PY
use_loopback_peer

# peer_did WHAT PATH: the peer logged WHAT for PATH during this case.
peer_did() { tail -n "+$((mark + 1))" "$work/peer.log" | grep -q "^$1 $2"; }
all_feeds_asked() {
  for feed in /app/messages/ /app/advertisement/ /app/appcast/ /app/settings/ /collect; do
    peer_did asked "$feed" || return 1
  done
}

failures=()
# run CASE ROAD: one start of the program; CASE is "feeds", "trickle" (the
# banner) or a picture's name; ROAD is ctrl+q, close, TERM, INT or HUP.
run() {
  local case=$1 road=$2
  echo "$case" >"$work/case"
  mark=$(wc -l <"$work/peer.log")
  start_program "$work/homes/$case-$road"
  if [ "$case" = feeds ]; then
    wait_for "$case: not every feed was asked for" all_feeds_asked
  else
    wait_for "$case: the ad feed was not served" peer_did served /app/advertisement/
    drop_file
    # The trickle is under way once asked for; a picture decodes once sent.
    wait_for "$case: the banner was not fetched" peer_did "$([ "$case" = trickle ] && echo asked || echo served)" \
      "/banner/$case"
    kill "$drag_pid"
  fi
  sleep 1
  quit_program "$case $road" "$road" 10
}

for road in ctrl+q TERM close INT HUP; do run trickle "$road"; done
for what in screen.gif ztxt.png scans.jpg icon.ico cursor.cur feeds; do
  for road in ctrl+q TERM; do run "$what" "$road"; done
done
log=""
[ ${#failures[@]} -eq 0 ] || fail "$(printf '\n  %s' "${failures[@]}")
(each start's log in $work/homes/CASE-ROAD/audrel.log)"
