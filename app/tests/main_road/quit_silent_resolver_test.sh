#!/usr/bin/env bash
# Every quit road ends the real program while its lookups wait on name
# servers that never answer: the ad feed's banner is on a name, and every
# other feed (messages, updates, crash settings, analytics) redirects to one.
# The case runs in a network and mount namespace of its own, whose
# resolv.conf names three loopback name servers that read every query and
# answer none, each tried for 30 s five times: a lookup lasts minutes. One
# start of the program per road, on one private X server and session bus; a
# program still there 20 s after the quit is killed and the case fails. Each
# road's time is printed ("ROAD: ended in N ms"), for bench/quit_silent_resolver.sh.
#   quit_silent_resolver_test.sh AUDREL DRAG_SOURCE BUS_CONFIG
set -euo pipefail

support=$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)

case "${1:-}" in
--namespace)
  # ---- in the namespace: loopback up, the silent name servers, resolv.conf ----
  ip link set lo up
  python3 -u - >"$work/dns.log" 2>&1 <<'PY' &
import select, socket
ADDRESSES = ('127.0.0.1', '127.0.0.2', '127.0.0.3')

def name(message):
    labels, at = [], 12
    while at < len(message) and message[at]:
        labels.append(message[at + 1:at + 1 + message[at]].decode('ascii', 'replace'))
        at += 1 + message[at]
    return '.'.join(labels)

listening = []
for address in ADDRESSES:
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind((address, 53))
    tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    tcp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    tcp.bind((address, 53))
    tcp.listen(64)
    listening += [udp, tcp]
print('listening', flush=True)
held = []
while True:
    for s in select.select(listening + held, [], [])[0]:
        if s.type == socket.SOCK_DGRAM:
            print('asked', name(s.recvfrom(4096)[0]), flush=True)
        elif s in held:
            data = s.recv(4096)
            if data:
                print('asked', name(data[2:]), flush=True)
            else:
                held.remove(s)
                s.close()
        else:
            held.append(s.accept()[0])
PY
  dns=$!
  for _ in $(seq 100); do grep -q '^listening' "$work/dns.log" && break; sleep 0.1; done
  grep -q '^listening' "$work/dns.log" || { cat "$work/dns.log" >&2; echo "FAIL: no silent name server" >&2; exit 1; }
  mount --bind "$work/resolv.conf" /etc/resolv.conf
  status=0
  "$support/private_x_server.sh" -s "-screen 0 1280x1024x24" dbus-run-session --config-file="$bus_config" -- \
    "${BASH_SOURCE[0]}" --session || status=$?
  kill "$dns"
  exit "$status"
  ;;
--session) ;;
*)
  for tool in Xvfb xauth xdotool dbus-run-session openssl python3 unshare ip; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
  done
  # As root (CI), or in a user namespace of its own where that is allowed.
  if unshare --mount --net true 2>/dev/null; then
    isolate=(unshare --mount --net)
  elif unshare -r --mount --net true 2>/dev/null; then
    isolate=(unshare -r --mount --net)
  else
    echo "SKIP: no network namespace can be made"
    exit 77
  fi
  export app=$1 drag_source=$2 bus_config=$3 work
  work=$(mktemp -d)
  trap 'status=$?; [ $status -ne 0 ] && echo "kept: $work" >&2 || rm -rf "$work"' EXIT
  # The peer's certificate, trusted as its own authority through SSL_CERT_FILE.
  openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
    -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
  printf 'nameserver 127.0.0.1\nnameserver 127.0.0.2\nnameserver 127.0.0.3\noptions timeout:30 attempts:5\n' \
    >"$work/resolv.conf"
  # Refused by its name once added, after it has asked for an ad.
  echo "not a film" >"$work/dropped.vob"
  "${isolate[@]}" -- "${BASH_SOURCE[0]}" --namespace
  echo PASS
  exit 0
  ;;
esac

# ---- on the private X server and session bus, in the namespace ----
. "$support/kept_processes.sh"
trap 'stop_kept_processes KILL' EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -z "${log:-}" ] || { echo "--- program log" >&2; grep -v "\[debug\]" "$log" | tail -n 20 >&2 || true; }
  exit 1
}
. "$support/x_windows.sh"
. "$support/pointer_drag.sh"
. "$support/main_window_quit.sh"

# The peer: the ad feed names its banner on a silent name; every other feed
# redirects to one. Each request is logged as "asked PATH", and the ad feed
# as "served PATH" once sent.
python3 -u - "$work" >"$work/peer.log" 2>&1 <<'PY' & keep_process $!
import http.server, ssl, sys, threading
work = sys.argv[1]
REDIRECTED = ('/app/messages/', '/app/appcast/', '/app/settings/', '/collect')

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
        note('asked', path)
        if path.startswith('/app/advertisement/'):
            body = (b'<ads><group><application><context><ad id="quit" rate="1"><url>https://127.0.0.1/offer</url>'
                    b'<text>An offer</text><bannerurl>https://banner.silent.test:%d/banner.png</bannerurl>'
                    b'</ad></context></application></group></ads>' % port)
            self.send(200, body)
            note('served', path)
        elif path.startswith(REDIRECTED):
            where = path.strip('/').split('/')[-1 if path == '/collect' else 1]
            self.send(302, b'', 'https://%s.silent.test:%d%s' % (where, port, self.path))
        else:
            self.send(404, b'')

    def do_POST(self):
        self.rfile.read(int(self.headers.get('Content-Length', 0)))
        self.do_GET()

    def send(self, status, body, location=None):
        self.send_response(status)
        if location:
            self.send_header('Location', location)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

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

# looked_up NAME: a silent name server was asked for NAME during this start.
looked_up() { tail -n "+$((dns_mark + 1))" "$work/dns.log" | grep -q "^asked $1\$"; }
peer_did() { tail -n "+$((peer_mark + 1))" "$work/peer.log" | grep -q "^$1 $2"; }
every_name_looked_up() {
  for where in banner messages appcast settings collect; do
    looked_up "$where.silent.test" || return 1
  done
}
names_looked_up() { tail -n "+$((dns_mark + 1))" "$work/dns.log" | awk '/^asked/ { print $2 }' | sort -u | xargs; }

failures=()
# run ROAD: one start of the program, quit by ROAD (ctrl+q, close, TERM, INT
# or HUP) once every name it fetches from has been asked for.
run() {
  local road=$1
  dns_mark=$(wc -l <"$work/dns.log")
  peer_mark=$(wc -l <"$work/peer.log")
  start_program "$work/homes/$road"
  wait_for "$road: the ad feed was not served" peer_did served /app/advertisement/
  drop_file
  wait_for "$road: the banner's name was not looked up" looked_up banner.silent.test
  # Every feed's redirect too, each lookup on its own: a resolver that looks
  # names up one at a time keeps every later connection behind a silent name.
  for _ in $(seq 600); do every_name_looked_up && break; sleep 0.1; done
  every_name_looked_up || failures+=("$road: only these names were looked up: $(names_looked_up)")
  kill "$drag_pid"
  sleep 1
  quit_program "$road" "$road" 20
}

for road in ctrl+q close TERM INT HUP; do run "$road"; done
log=""
[ ${#failures[@]} -eq 0 ] || fail "$(printf '\n  %s' "${failures[@]}")
(each start's log in $work/homes/ROAD/audrel.log, the name servers' in $work/dns.log)"
