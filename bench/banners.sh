#!/usr/bin/env bash
# Benchmark of the banners kept for the run: the program's resident memory
# against the number of distinct 1920 x 1200 banners it has shown. The makers'
# download host is a loopback HTTPS peer (a certificate of its own, trusted
# through SSL_CERT_FILE) whose ad feed rotates through a thousand ads, each with a
# banner of its own address; a file dropped on the window asks for an ad, at
# most once per 30 s (the throttle while the panel shows). The memory should
# grow by about 8.8 MiB a banner until the 64 MiB the banners may take, then
# stay flat. This is a benchmark, not a test: it passes or fails nothing, and
# CI does not run it.
#
# Environment:
#   QM_GUI_BUILD      a build folder holding audrel, main_road_drag_source and
#                     main_road_fake_notifications (default: <repo>/build, built
#                     there as scripts/test.sh does)
#   QM_BANNERS_WORK   the peer's certificate, the home, logs and screenshots
#                     (default: a temporary folder)
#   QM_BENCH_BANNERS  distinct banners to show (default 24)
set -euo pipefail

if [ "${1:-}" != --session ]; then
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  source "$root/bench/test_build.sh"
  use_test_build "$root" audrel main_road_drag_source main_road_fake_notifications
  export app=$build/Audrel/bin/audrel drag_source=$build/bin/main_road_drag_source
  export fake_notifications=$build/bin/main_road_fake_notifications
  require_programs "$app" "$drag_source" "$fake_notifications"
  export work=${QM_BANNERS_WORK:-$(mktemp -d)}
  mkdir -p "$work"
  "$root/app/tests/support/private_x_server.sh" -s "-screen 0 1280x1024x24" dbus-run-session \
    --config-file="$root/app/tests/notification/session_bus.conf" -- "${BASH_SOURCE[0]}" --session \
    | tee "$work/results.txt"
  echo "(table saved to $work/results.txt; screenshots and logs in $work/runs)" >&2
  exit 0
fi

# ---- on the private X server and session bus ----
runs=$work/runs
mkdir -p "$runs"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/window_session.sh"
target=${QM_BENCH_BANNERS:-24}

# The download host: HTTPS on 127.0.0.1 with a certificate of its own, which
# the program trusts through SSL_CERT_FILE; the ad feed of a thousand ads, and
# one 1920 x 1200 PNG (a grey ramp) under every banner address. Everything else
# is not found.
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2> /dev/null
# Refused without a row (the format is not converted), it still asks for an ad.
echo "a file to drop" > "$work/ad.vob"
python3 -u - "$work/cert.pem" "$work/key.pem" <<'PY' > "$runs/peer.log" 2>&1 & pids+=($!)
import http.server, ssl, struct, sys, time, zlib

def chunk(t, d):
    return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))

def png(width, height):
    row = bytes([0]) + bytes(x * 255 // width for x in range(width))
    data = zlib.compress(row * height, 6)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 0, 0, 0, 0))
            + chunk(b'IDAT', data) + chunk(b'IEND', b''))

banner = png(1920, 1200)

class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, form, *args):  # each line begins with the wall-clock time in ms
        print(int(time.time() * 1000), form % args, flush=True)
    def reply(self, body, kind):
        self.send_response(200)
        self.send_header('Content-Type', kind)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def do_GET(self):
        if self.path.startswith('/app/advertisement/'):
            port = self.server.server_address[1]
            ads = ''.join('<ad id="bench-%d" rate="1"><url>https://127.0.0.1/offer/%d</url><text>Offer %d</text>'
                          '<bannerurl>https://127.0.0.1:%d/banner-%d.png</bannerurl></ad>' % (i, i, i, port, i)
                          for i in range(1000))
            self.reply(('<?xml version="1.0" encoding="UTF-8"?>\n<ads><group><application><context>%s'
                        '</context></application></group></ads>\n' % ads).encode(), 'text/xml')
        elif self.path.startswith('/banner-'):
            self.reply(banner, 'image/png')
        else:
            self.send_error(404)
    def do_POST(self):  # analytics: taken and dropped
        self.rfile.read(int(self.headers.get('Content-Length') or 0))
        self.send_response(204)
        self.end_headers()
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print('port', server.server_address[1], flush=True)
server.serve_forever()
PY
use_loopback_peer "$runs/peer.log" "$work/cert.pem" "$work"
unset LD_LIBRARY_PATH
"$fake_notifications" > "$runs/notifications.log" 2>&1 & pids+=($!)
wait_for "the notification stand-in" 10 grep -q ready "$runs/notifications.log"

kib() { awk -v f="$1" '$1 == f ":" { print $2 }' "/proc/$pid/status"; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
banner_gets() { grep -c 'GET /banner-' "$runs/peer.log" || true; }
distinct() { { grep -o 'GET /banner-[0-9]*' "$runs/peer.log" || true; } | sort -u | wc -l; }

# At its fifth launch: ads are asked for from the third on.
use_home banners $'\n[Notification]\nrunCount=4\n'
start
wait_for "no ad feed fetched" 60 grep -q 'GET /app/advertisement' "$runs/peer.log"
sleep 5
idle=$(kib VmRSS)

echo "distinct 1920 x 1200 banners shown against resident memory  ($(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
echo "program: $app"
echo
printf '%8s %8s %10s %10s %10s\n' banners drops "RSS MiB" "grew MiB" "step MiB"
printf '%8d %8d %10s %10s %10s\n' 0 0 "$(mib "$idle")" 0.0 -
drops=0 shown=0 previous=$idle
while [ "$shown" -lt "$target" ] && [ "$drops" -lt $(( target * 2 )) ]; do
  began=$(date +%s)
  gets=$(banner_gets)
  drop_files "$work/ad.vob"
  drops=$(( drops + 1 ))
  # A banner still kept is shown without a download: then nothing is asked for.
  for _ in $(seq 100); do [ "$(banner_gets)" -gt "$gets" ] && break; sleep 0.1; done
  dropped_done
  running
  # Decoded in the decoder's process, then made a pixmap and drawn.
  sleep 3
  shown=$(distinct)
  rss=$(kib VmRSS)
  printf '%8d %8d %10s %10s %10s\n' "$shown" "$drops" "$(mib "$rss")" "$(mib $(( rss - idle )))" \
    "$(mib $(( rss - previous )))"
  previous=$rss
  [ "$drops" -eq 1 ] && import -window root "$runs/first.png"
  # The throttle lets the next request through 30 whole seconds after this one.
  while [ $(( $(date +%s) - began )) -lt 32 ]; do sleep 0.5; done
done
import -window root "$runs/last.png"
peak=$(kib VmHWM)
quit
echo
echo "peak (VmHWM) $(mib "$peak") MiB. banners = distinct banner addresses the peer was asked for; drops = files"
echo "dropped, one ad request each (a drop whose ad drew a banner already shown asks for no new one; one that"
echo "drew a banner let go of is downloaded again). RSS = VmRSS 3 s after the banner was asked for; grew = since"
echo "0, 5 s after the ad feed was read; step = since the row before. A 1920 x 1200 banner is 8.8 MiB of pixels;"
echo "the banners kept may take 64 MiB. Screenshots: $runs/first.png, $runs/last.png."
