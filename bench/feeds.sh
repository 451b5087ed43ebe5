#!/usr/bin/env bash
# Benchmark of what the feeds the program fetches cost it: the ad feed, the
# message feed and the update feed, served over HTTPS by a loopback peer
# trusted through a test certificate, on a private X server and session bus.
# One run per served set: real feeds everywhere, then each feed in turn
# replaced by a hostile one of under 4 MiB (a million empty elements, or one
# element with 391,000 attributes). Prints for each run the resident memory
# before the message and update fetches, its peak, what stays resident once
# the feeds are read, and how long Ctrl+Q takes. This is a benchmark, not a
# test: it passes or fails nothing; it only reports.
#
# Environment:
#   QM_GUI_BUILD  a build folder holding audrel and main_road_fake_notifications
#                 (default: <repo>/build, built there as scripts/test.sh does)
#   QM_FEEDS_WORK where the feeds, homes and logs go (default: a temporary folder)
set -euo pipefail

if [ "${1:-}" != --session ]; then
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  source "$root/bench/test_build.sh"
  use_test_build "$root" audrel main_road_fake_notifications
  export app=$build/Audrel/bin/audrel fake_notifications=$build/bin/main_road_fake_notifications
  require_programs "$app" "$fake_notifications"
  export work=${QM_FEEDS_WORK:-$(mktemp -d)}
  "$root/app/tests/support/private_x_server.sh" -s "-screen 0 1280x1024x24" dbus-run-session \
    --config-file="$root/app/tests/notification/session_bus.conf" -- "${BASH_SOURCE[0]}" --session
  echo "(feeds, homes and logs in $work)" >&2
  exit 0
fi

# ---- on the private X server and session bus ----
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done' EXIT
fail() { echo "feeds.sh: $*" >&2; exit 1; }
wait_for() {  # WHAT SECONDS CMD...: polls every 0.1 s
  local what=$1 tenths=$(( $2 * 10 )); shift 2
  for (( t = 0; t < tenths; ++t )); do "$@" && return 0; sleep 0.1; done
  fail "$what"
}

# The feeds: real ones, and the hostile ones in their place.
feeds=$work/feeds
mkdir -p "$feeds"
cat > "$feeds/ads.xml" << 'FEED'
<ads><group region='*'><app id='tollan'><context id='main'><ad id='sale' rate='1'>
<url>https://example.test/sale</url><text>Sale</text></ad></context></app></group></ads>
FEED
cat > "$feeds/messages.xml" << 'FEED'
<?xml version="1.0" encoding="UTF-8"?>
<messages><message><id>bench-notice</id><title>A notice</title><content>Text of the notice.</content></message></messages>
FEED
cat > "$feeds/updates.xml" << 'FEED'
<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="https://quillmark.net/xml-namespaces/update"><channel><title>updates</title>
<item><title>Version 1.0</title><sparkle:version>1.0</sparkle:version>
<enclosure sparkle:os="linux-64" url="https://example.test/1.0.zip"/></item></channel></rss>
FEED
python3 - "$feeds" << 'PY'
import sys
folder = sys.argv[1]
elements = b"<ads>" + b"<a/>" * 1000000 + b"</ads>"
attributes = b"<messages><a" + b"".join(b" a%d=''" % i for i in range(391000)) + b"/></messages>"
for name, body in (("elements.xml", elements), ("attributes.xml", attributes)):
    assert len(body) < 4 << 20
    open(f"{folder}/{name}", "wb").write(body)
PY

# The peer: HTTPS on 127.0.0.1 with a certificate of its own, which the
# program trusts through SSL_CERT_FILE. Each run's feeds are links in served/.
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2> /dev/null
served=$work/served
mkdir -p "$served/app/advertisement" "$served/app/messages" "$served/app/appcast"
python3 -u - "$served" "$work/cert.pem" "$work/key.pem" > "$work/peer.log" 2>&1 << 'PY' & pids+=($!)
import functools, http.server, ssl, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
tls.load_cert_chain(sys.argv[2], sys.argv[3])
server.socket = tls.wrap_socket(server.socket, server_side=True)
print("port", server.server_address[1], flush=True)
server.serve_forever()
PY
wait_for "the loopback peer" 10 grep -q port "$work/peer.log"
port=$(awk '/^port/ { print $2 }' "$work/peer.log")
export QM_WEB_HOST=127.0.0.1:$port QM_ANALYTICS_URL=https://127.0.0.1:$port/collect
export QM_PUBLIC_ANALYTICS_URL=https://127.0.0.1:$port/collect SSL_CERT_FILE=$work/cert.pem
# The message and update fetches come well after the start, so that the
# memory before them is the program's with its ad read.
export QM_MESSAGES_FIRST_FETCH_MS=8000 QM_UPDATE_FIRST_CHECK_MS=8000
unset LD_LIBRARY_PATH
"$fake_notifications" > "$work/notifications.log" 2>&1 & pids+=($!)
wait_for "the notification stand-in" 10 grep -q ready "$work/notifications.log"

rss() { awk -v k="$1:" '$1 == k { print int($2 / 1024) }' "/proc/$pid/status"; }
main_window() { xdotool search --onlyvisible --name '^Audrel$' 2> /dev/null | head -n 1; }
ended() { ! kill -0 "$pid" 2> /dev/null; }
served_all() { [ "$(grep -c 'GET /app/' "$work/peer.log")" -ge $(( served_before + 3 )) ]; }

# run NAME ADS MESSAGES UPDATES: one start of the program with these feeds.
run() {
  local name=$1 main t0 before peak after quit
  ln -sf "$feeds/$2" "$served/app/advertisement/tollan.xml"
  ln -sf "$feeds/$3" "$served/app/messages/tollan.xml"
  ln -sf "$feeds/$4" "$served/app/appcast/tollan.xml"
  local home=$work/homes/$name
  mkdir -p "$home/config/quillmark.net" && mkdir -m 700 -p "$home/runtime"
  printf '[Agreement]\naudrel_v1=true\n' > "$home/config/quillmark.net/Audrel.conf"
  served_before=$(grep -c 'GET /app/' "$work/peer.log" || true)
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
    XDG_RUNTIME_DIR=$home/runtime TMPDIR=$home/runtime "$app" > "$home/audrel.log" 2>&1 & pid=$!
  pids+=($pid)
  main=""
  wait_for "$name: no main window" 60 eval 'main=$(main_window) && [ -n "$main" ]'
  sleep 6
  before=$(rss VmRSS)
  wait_for "$name: the three feeds are not fetched" 60 served_all
  sleep 15  # each feed read, or refused, and what it took given back
  peak=$(rss VmHWM)
  after=$(rss VmRSS)
  t0=$(date +%s%N)
  xdotool windowfocus --sync "$main" key ctrl+q
  wait_for "$name: the program does not quit" 60 ended
  quit=$(( ($(date +%s%N) - t0) / 1000000 ))
  wait "$pid" || true
  printf '%-34s %10s %10s %10s %10s\n' "$name" "$before" "$peak" "$after" "$quit"
}

echo "the feeds  ($(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
echo "program: $app"
echo
printf '%-34s %10s %10s %10s %10s\n' "feeds served" "MiB before" "MiB peak" "MiB after" "quit ms"
run "real feeds" ads.xml messages.xml updates.xml
run "ads: a million empty elements" elements.xml messages.xml updates.xml
run "messages: 391,000 attributes" ads.xml attributes.xml updates.xml
run "updates: 391,000 attributes" ads.xml messages.xml attributes.xml
echo
echo "before = VmRSS 6 s after the window shows (the ad feed read, the others not yet fetched);"
echo "peak = VmHWM; after = VmRSS 15 s after the last feed was served; quit = Ctrl+Q to the process gone."
