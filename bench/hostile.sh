#!/usr/bin/env bash
# Benchmark of the program against hostile content from its own services: the
# makers' download host is a loopback HTTPS peer (a CA of our own, trusted
# through SSL_CERT_FILE) that serves, in turn,
#   - calm: a short message and a small PNG banner (the reference);
#   - message: one message of almost 4 MiB of plain words (the feed's cap);
#   - icon: a banner that is an icon declaring 16 x 16 and holding a
#     20000 x 20000 PNG;
#   - cursor: the same picture in a cursor file;
#   - screen: a GIF whose logical screen is 12000 x 12000 around a 1 x 1 frame;
#   - chunks: a 16 x 16 PNG carrying 60 text chunks of almost 8 MB inflated each;
#   - scans: a progressive 4096 x 4096 JPEG of 100,000 refinement scans;
#   - bound: a 4096 x 4096 PNG, the largest picture decoded, scaled into the
#     banner's bound of 1920 x 1200;
#   - trickle: a banner whose server sends one byte every half second.
# For each it prints resident memory before the content arrives, its peak,
# after it has settled, the worst GUI-thread stall while it arrives and is
# shown, and the time from Ctrl+Q to the process gone; with a screenshot of
# the window for each. This is a benchmark, not a test: it passes or fails
# nothing, and CI does not run it.
#
# Environment:
#   QM_GUI_BUILD    a build folder holding audrel, main_road_drag_source and
#                   main_road_fake_notifications (default: build them in
#                   Release into $QM_BENCH_BUILD)
#   QM_BENCH_BUILD  build folder (default: <repo>/build-bench)
#   QM_BENCH_WORK   inputs and runs (default: $QM_BENCH_BUILD/hostile)
set -euo pipefail

if [ "${1:-}" != --session ]; then
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  build=${QM_BENCH_BUILD:-"$root/build-bench"}
  export work=${QM_BENCH_WORK:-"$build/hostile"}
  die() { echo "hostile.sh: $*" >&2; exit 1; }
  for tool in Xvfb xauth xdotool dbus-run-session import openssl python3; do
    command -v "$tool" > /dev/null || die "$tool is missing"
  done
  if [ -n "${QM_GUI_BUILD:-}" ]; then
    tools=$QM_GUI_BUILD
  else
    echo "== building the program (Release) in $build" >&2
    mkdir -p "$build"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > "$build/configure.log" 2>&1 \
      || { cat "$build/configure.log" >&2; die "configure failed"; }
    cmake --build "$build" --target audrel main_road_drag_source main_road_fake_notifications \
      > "$build/build.log" 2>&1 || { tail -n 60 "$build/build.log" >&2; die "build failed"; }
    tools=$build
  fi
  export app=$tools/Audrel/bin/audrel drag_source=$tools/bin/main_road_drag_source
  export fake_notifications=$tools/bin/main_road_fake_notifications
  export bus_config=$root/app/tests/notification/session_bus.conf
  for f in "$app" "$drag_source" "$fake_notifications"; do [ -x "$f" ] || die "no $f"; done
  rm -rf "$work"
  mkdir -p "$work/tls"

  # A CA of our own and the peer's certificate for 127.0.0.1.
  (
    cd "$work/tls"
    openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=bench-ca 2> /dev/null
    openssl req -newkey rsa:2048 -nodes -keyout peer.key -out peer.csr -subj /CN=127.0.0.1 2> /dev/null
    printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n' > peer.ext
    openssl x509 -req -in peer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out peer.pem -days 2 \
      -extfile peer.ext 2> /dev/null
  )

  # The sites: each the download host's feeds and one banner.
  python3 "$root/app/tests/support/hostile_pictures.py" "$work/pictures" screen.gif ztxt.png scans.jpg
  python3 - "$work" <<'PY'
import os, struct, sys, zlib
work = sys.argv[1]

def chunk(t, d):
    return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))

def png(side, row_byte=0):
    c = zlib.compressobj(6)
    row = bytes([0]) + bytes([row_byte]) * side
    data = b''.join(c.compress(row) for _ in range(side)) + c.flush()
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 0, 0, 0, 0))
            + chunk(b'IDAT', data) + chunk(b'IEND', b''))

def icon(picture, kind):  # one entry declaring 16 x 16
    return struct.pack('<HHH', 0, kind, 1) + struct.pack('<BBBBHHII', 16, 16, 0, 0, 1, 32, len(picture), 22) + picture

def message(content):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<messages><message><id>bench-1</id>'
            '<title>A message from the makers</title><content>%s</content>'
            '<actions><action title="Read more" url="https://127.0.0.1/more"/></actions>'
            '</message></messages>\n' % content).encode()

def ads(banner):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<ads><group><application><context>'
            '<ad id="bench" rate="1"><url>https://127.0.0.1/offer</url><text>An offer</text>'
            '<bannerurl>%s</bannerurl></ad></context></application></group></ads>\n' % banner).encode()

def picture(name):  # made by app/tests/support/hostile_pictures.py, as the tests serve it
    return open(os.path.join(work, 'pictures', name), 'rb').read()

huge = png(20000)
words = ' '.join('word%d' % i for i in range(600000))
words = words[:4 * 1024 * 1024 - 1024]
words = words[:words.rfind(' ')]
sites = {
    'calm': (message('A short message: the new version converts faster.'), 'banner.png', png(120, 200)),
    'message': (message(words), 'banner.png', png(120, 200)),
    'icon': (message('A short message.'), 'banner.ico', icon(huge, 1)),
    'cursor': (message('A short message.'), 'banner.cur', icon(huge, 2)),
    'screen': (message('A short message.'), 'banner.gif', picture('screen.gif')),
    'chunks': (message('A short message.'), 'banner.png', picture('ztxt.png')),
    'scans': (message('A short message.'), 'banner.jpg', picture('scans.jpg')),
    'bound': (message('A short message.'), 'banner.png', png(4096, 200)),
    'trickle': (message('A short message.'), 'trickle.png', b''),
}
for name, (messages, banner_name, banner) in sites.items():
    site = os.path.join(work, 'site-' + name)
    os.makedirs(os.path.join(site, 'app/messages'))
    os.makedirs(os.path.join(site, 'app/advertisement'))
    open(os.path.join(site, 'app/messages/tollan.xml'), 'wb').write(messages)
    open(os.path.join(site, 'app/advertisement/tollan.xml'), 'wb').write(
        ads('https://127.0.0.1:PORT/' + banner_name))
    open(os.path.join(site, banner_name), 'wb').write(banner)
PY
  echo "a file to drop: adding it asks for an ad" > "$work/dropped.txt"

  echo "== the window, on a private X server" >&2
  "$root/app/tests/support/private_x_server.sh" -s "-screen 0 1280x1024x24" dbus-run-session --config-file="$bus_config" -- \
    "${BASH_SOURCE[0]}" --session | tee "$work/results.txt"
  echo "(table saved to $work/results.txt; screenshots and logs in $work/runs)" >&2
  exit 0
fi

# ---- on the private X server and session bus ----
runs=$work/runs
mkdir -p "$runs"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"

# The download host: HTTPS on loopback, serving whichever site "site" points at.
ln -sfn "$work/site-calm" "$work/site"
python3 -u - "$work" <<'PY' > "$runs/peer.log" 2>&1 & pids+=($!)
import functools, http.server, ssl, sys, time
work = sys.argv[1]
class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, form, *args):  # each line begins with the wall-clock time in ms
        print(int(time.time() * 1000), form % args, flush=True)
    def do_GET(self):
        if not self.path.endswith('/trickle.png'):
            return super().do_GET()
        self.log_request(200)  # logged as it starts: the body takes minutes
        self.send_response_only(200)
        self.send_header('Content-Length', '1000')
        self.end_headers()
        try:
            for _ in range(1000):
                self.wfile.write(b'x')
                self.wfile.flush()
                time.sleep(0.5)
        except OSError:
            pass
    def do_POST(self):  # analytics: taken and dropped
        self.rfile.read(int(self.headers.get('Content-Length') or 0))
        self.send_response(204)
        self.end_headers()
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Handler, directory=work + '/site'))
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(work + '/tls/peer.pem', work + '/tls/peer.key')
server.socket = context.wrap_socket(server.socket, server_side=True)
print('port', server.server_address[1], flush=True)
server.serve_forever()
PY
use_loopback_peer "$runs/peer.log" "$work/tls/ca.pem" "$work/tls"
sed -i "s/PORT/$port/" "$work"/site-*/app/advertisement/tollan.xml
# The message feed is fetched 20 s after the start rather than 30: late
# enough for the start's own stalls to be over.
export QM_MESSAGES_FIRST_FETCH_MS=20000
unset LD_LIBRARY_PATH
"$fake_notifications" > "$runs/notifications.log" 2>&1 & pids+=($!)
wait_for "the notification stand-in" 10 grep -q ready "$runs/notifications.log"

# quit: Ctrl+Q; sets quit_ms, from the key to the process gone.
quit() {
  xdotool windowfocus --sync "$main"
  local t0
  t0=$(date +%s%N)
  xdotool key ctrl+q
  for _ in $(seq 6000); do ended && break; sleep 0.01; done
  quit_ms=$(( ($(date +%s%N) - t0) / 1000000 ))
  ended || fail "the program does not quit"
  wait "$pid" || true
}
kib() { awk -v f="$1" '$1 == f ":" { print $2 }' "/proc/$pid/status"; }
mib() { awk -v k="$1" 'BEGIN { printf "%.0f", k / 1024 }'; }
# The stall probe writes "<ms since its start> <worst lag in that second>"
# each second; offset maps the wall clock onto its time (within its second).
now_ms() { tail -n 1 "$QM_GUI_STALL_LOG" | cut -d' ' -f1; }
worst_stall() { awk -v a="$1" -v b="$2" '$1 > a && $1 <= b && $2 > m { m = $2 } END { print m + 0 }' "$QM_GUI_STALL_LOG"; }
# requested PATH: the peer was asked for PATH since the run began.
requested() { tail -n "+$(( mark + 1 ))" "$runs/peer.log" | grep -q "GET /$1"; }
# stall_after PATH SECONDS: the worst stall from the second before the peer
# was asked for PATH to SECONDS after.
stall_after() {
  local at
  at=$(tail -n "+$(( mark + 1 ))" "$runs/peer.log" | awk -v p="GET /$1" 'index($0, p) { print $1; exit }')
  at=$(( at - offset ))
  worst_stall $(( at - 1000 )) $(( at + $2 * 1000 ))
}
# run NAME [BANNER]: one start on site NAME; the message arrives 20 s after
# the start, the ad (with BANNER) once a file is dropped 10 s later; without
# BANNER nothing is dropped.
run() {
  local name=$1 banner=$2 mark from to offset idle peak after stall at_message at_banner
  say "$name"
  ln -sfn "$work/site-$name" "$work/site"
  mark=$(wc -l < "$runs/peer.log")
  # At its fifth launch: ads are asked for from the third on.
  use_home "$name" $'\n[Notification]\nrunCount=4\n'
  export QM_GUI_STALL_LOG=$home/stalls.log
  start
  sleep 2
  from=$(now_ms); from=${from:-0}
  offset=$(( $(date +%s%3N) - from ))
  idle=$(kib VmRSS)
  wait_for "$name: no message feed fetched" 60 requested app/messages
  sleep 10
  at_banner=-
  if [ -n "$banner" ]; then
    drop_files "$work/dropped.txt"
    wait_for "$name: no banner fetched" 30 requested "$banner"
    dropped_done
  fi
  sleep 15
  to=$(now_ms)
  after=$(kib VmRSS)
  peak=$(kib VmHWM)
  stall=$(worst_stall "$from" "$to")
  at_message=$(stall_after app/messages 10)
  [ -z "$banner" ] || at_banner=$(stall_after "$banner" 15)
  import -window root "$runs/$name.png"
  if [ -z "$banner" ]; then
    # The end of the message's text, scrolled to with the wheel over the notice
    # (at the window's lower right corner when no ad is shown).
    xdotool mousemove --sync $((X + WIDTH - 210)) $((Y + HEIGHT - 151)) click --repeat 4000 --delay 1 5
    sleep 1
    import -window root "$runs/$name-end.png"
  fi
  quit
  tail -n "+$(( mark + 1 ))" "$runs/peer.log" > "$home/peer.log"
  printf '%-8s %9s %9s %9s %9s %11s %11s %11s %9s\n' "$name" "$(mib "$idle")" "$(mib "$peak")" "$(mib "$after")" \
    "$(( (after - idle) / 1024 ))" "$at_message" "$at_banner" "$stall" "$quit_ms"
}

echo "hostile content  ($(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
echo "program: $app"
echo
printf '%-8s %9s %9s %9s %9s %11s %11s %11s %9s\n' site "idle MiB" "peak MiB" "after MiB" "grew MiB" \
  "message ms" "banner ms" "stall ms" "quit ms"
run calm banner.png
run message ""
run icon banner.ico
run cursor banner.cur
run screen banner.gif
run chunks banner.png
run scans banner.jpg
run bound banner.png
run trickle trickle.png
echo
echo "goals: peak < 400 MiB, after <= idle + 60 MiB, stalls at the message and the banner < 100 ms,"
echo "quit < 2000 ms"
echo "idle = VmRSS 2 s after the window shows, before the feeds arrive; peak = VmHWM; after = VmRSS"
echo "15 s after the banner was fetched (on the message site, where no ad is asked for, 25 s after the"
echo "message feed). message / banner = worst GUI-thread timer lag from the second before the peer was"
echo "asked for the message feed to 10 s after / for the banner to 15 s after; stall = the worst over"
echo "the whole watch from idle to after, the dropped file's row included (the calm site is the"
echo "reference). quit = Ctrl+Q to the process gone. The message feed is asked for 20 s after the"
echo "start, the ad by a file dropped 10 s after that."
echo "Screenshots: $runs/<site>.png, and message-end.png with the message scrolled to its end."
