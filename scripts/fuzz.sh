#!/usr/bin/env bash
# Fuzzes the HTTP library's header, cookie, URL and text parsers with clang's
# libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, for a bounded
# time, from a small seed corpus written here. Builds in its own tree,
# build-fuzz; not part of scripts/test.sh. Exits non-zero when an input makes a
# parser crash, hang, throw what it must not or disagree with its reference;
# the input is kept in build-fuzz/fuzz/ (crash-*, timeout-*, ...).
#
#   scripts/fuzz.sh [SECONDS]    default 60
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-fuzz
work=$build/fuzz
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DBUILD_TESTING=OFF -DQM_FUZZ=ON >/dev/null
cmake --build "$build" --target http_parsers_fuzz

# Seeds: one input of each kind the target reads. The corpus beside them keeps
# what earlier runs found.
seeds=$work/seeds
corpus=$work/corpus
mkdir -p "$seeds" "$corpus"
seed() { printf '%b' "$2" >"$seeds/$1"; }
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

cd "$work"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/bin/http_parsers_fuzz" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$work/" "$corpus" "$seeds"
