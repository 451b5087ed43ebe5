#!/usr/bin/env bash
# Fuzzes the HTTP library with clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, for a bounded time, from a small seed corpus
# written here. Targets: http_parsers_fuzz (header, cookie, URL and text
# parsers), http_reading_fuzz (the HTTP stream's response header and body
# reading steps), http_decoding_fuzz (Content-Encoding lists and compressed
# bodies through the decoders, under a cap) and http_proxy_fuzz (the CONNECT,
# SOCKS4 and SOCKS5 steps against replies from a peer on 127.0.0.1).
# feeds_fuzz: the message and advertisement feeds through their parsers.
# advertisement_feed_fuzz: the ad feed walk and weighted draws. Builds in
# its own tree, build-fuzz; not part of scripts/test.sh. Exits non-zero when
# an input makes the target crash, hang, throw what it must not or disagree
# with its reference; the input is kept in build-fuzz/fuzz/<target>/ (crash-*,
# timeout-*, ...).
#
#   scripts/fuzz.sh [SECONDS] [TARGET]    default 60 http_parsers_fuzz
set -euo pipefail

seconds=${1:-60}
target=${2:-http_parsers_fuzz}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-fuzz
work=$build/fuzz/$target
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DBUILD_TESTING=OFF -DQM_FUZZ=ON >/dev/null
cmake --build "$build" --target "$target"

# Seeds: one input of each kind the target reads. The corpus beside them keeps
# what earlier runs found.
seeds=$work/seeds
corpus=$work/corpus
mkdir -p "$seeds" "$corpus"
seed() { printf '%b' "$2" >"$seeds/$1"; }
case $target in
http_parsers_fuzz)
  seed headers 'HTTP/1.1 206 Partial Content\r\nContent-Length: 42\r\nContent-Range: bytes 0-41/900\r\nTransfer-Encoding: chunked\r\nVia:1\r\nJunk\r\nLocation:  /next\r\nEmpty: \r\n\r\n'
  seed set-cookie 'id=abc; Path=/; HttpOnly\nsession=""; Max-Age=0\nlang = en ;theme=dark'
  seed content-range 'bytes */900 bytes 18446744073709551615-1/99999999999999999999'
  seed url 'https://user:pw@[::1]:8443/a/./b/../c?x=%41+b&y=1;z#frag'
  seed file-url 'file:///tmp/a%20b/../c.txt'
  seed query ' a=1&&b=x+y%21;c=d=e;k%3D=v%26 '
  seed html '&lt;&#x41;&#0x42;&#67;&Euro;&nbsp;&#2147483648;&#55296;&amp;quot;'
  seed escapes '\\x41\\u00e9\\n\\t\\\\\\/\\"'
  # Long values reach the lengths at which backtracking searches give up.
  seed long-cookie "id=$(head -c 15000 /dev/zero | tr '\0' v)"
  seed long-lines "$(head -c 15000 /dev/zero | tr '\0' '\n')x"
  ;;
http_reading_fuzz)
  # Two bytes of sizes (stream pieces, body buffer), then a response.
  seed length '\x07\x05HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789'
  seed chunked '\x00\x83HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\n0\r\nTrailer: 1\r\n\r\n'
  seed close-delimited '\xff\x00HTTP/1.0 200 OK\r\n\r\nuntil the end'
  seed no-body '\x10\x10HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n'
  seed continue '\x03\x03HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nno'
  seed bad-chunk '\x01\x01HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfffffffffffffffff\r\n'
  ;;
http_proxy_fuzz)
  # One byte: operation (low seven bits modulo 3: CONNECT, SOCKS4, SOCKS5),
  # 0x80 for a login; then the proxy's replies.
  seed tunnel '\x00HTTP/1.1 200 Connection established\r\n\r\n'
  seed tunnel-407 '\x80HTTP/1.0 407 Proxy Authentication Required\r\nContent-Length: 3\r\n\r\nno!'
  seed socks4 '\x01\x00\x5a\x00\x00\x00\x00\x00\x00'
  seed socks4-refused '\x01\x00\x5b\x00\x00\x00\x00\x00\x00'
  seed socks5 '\x02\x05\x00\x05\x00\x00\x01\x7f\x00\x00\x01\x00\x50'
  seed socks5-login '\x82\x05\x02\x01\x00\x05\x00\x00\x03\x04name\x00\x50'
  seed socks5-ipv6 '\x02\x05\x00\x05\x00\x00\x04\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x01\xbb'
  ;;
http_decoding_fuzz)
  # The Content-Encoding value, a newline, then the body.
  python3 - "$seeds" <<'PY'
import gzip, os, sys, zlib
text = b'lines of text that compress well ' * 200
def seed(name, coding, body):
    open(os.path.join(sys.argv[1], name), 'wb').write(coding + b'\n' + body)
seed('gzip', b'gzip', gzip.compress(text))
seed('deflate', b'deflate', zlib.compress(text))
seed('stacked', b'deflate, x-gzip', gzip.compress(zlib.compress(text)))
seed('bomb', b'gzip', gzip.compress(bytes(4 << 20)))
seed('cut', b'GZIP', gzip.compress(text)[:-5])
seed('identity', b'identity , Identity', text)
PY
  ;;
feeds_fuzz)
  # The same bytes go through the message feed and the advertisement feed.
  seed messages '<messages><message><id>news/1</id><title>T</title><content><![CDATA[<b>c</b>]]></content><permanent>True</permanent><platforms><platform name="LINUX-64"/><platform/></platforms><date from="Sun, 01 Mar 2026 13:00:00 +0200" to="x"/><version minimum="3.0" maximum="3.0.1.936 "/><launch each="0" maximum="6"/><actions><action title="a" url="javascript:x"/><action url="https://e.org"/></actions><attributes><attribute name="k" value="1"/><attribute name="k" value="2"/></attributes></message></messages>'
  seed ads '<ads><group region="US, GB" locale="EN,de"><app id="conv" os="linux-64" min-version="3.0" max-version="x"><context id="c"><ad id="a" rate="2" url="https://e.org" text="t" banner="https://e.org/b.png"/><ad id="b" rate="-1"/></context></app></group><group><app><context id="d"/></app></group></ads>'
  ;;
advertisement_feed_fuzz)
  seed feed '<ads><!-- c --><group region="US, gb" locale="*"><app id="conv" os="linux-64" min-version="3..0.0.0" max-version="x"><!----><context id="c"><!-- r --><ad id="a" rate="3"><url>HTTPS://e.org/&amp;</url><text>Gr\xc3\xbc\xc3\x9fe</text><bannerurl>javascript:b</bannerurl></ad><ad id="b" rate="-1"/><ad rate="4294967296"/></context><context/></app></group></ads>'
  seed wrap '<a><g><e><c><r rate="4294967295"/><r rate="1"/></c><c><r rate="0"/><r rate="+2"/></c></e></g></a>'
  ;;
*)
  echo "unknown target $target" >&2
  exit 2
  ;;
esac
cd "$work"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/bin/$target" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$work/" "$corpus" "$seeds"
