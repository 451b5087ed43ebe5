#!/usr/bin/env bash
# Fuzzes the HTTP library with clang's libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, for a bounded time, from the target's regression
# corpus in the repository (corpus/<target> beside its sources). Targets:
# http_parsers_fuzz (header, cookie, URL and text parsers), http_reading_fuzz
# (the HTTP stream's response header and body reading steps),
# http_decoding_fuzz (Content-Encoding lists and compressed bodies through the
# decoders, under a cap) and http_proxy_fuzz (the CONNECT, SOCKS4 and SOCKS5
# steps against replies from a peer on 127.0.0.1). feeds_fuzz: the message and
# advertisement feeds through their parsers. advertisement_feed_fuzz: the ad
# feed walk and weighted draws. picture_checks_fuzz: the picture decoder's
# checks of a picture's bytes. Builds in its own tree, build-fuzz; not part of
# scripts/test.sh, which only replays the corpora. Exits non-zero when an input
# makes the target crash, hang, throw what it must not or disagree with its
# reference; the input is kept in build-fuzz/fuzz/<target>/ (crash-*,
# timeout-*, ...). Once its fault is mended, add it to the target's corpus.
#
#   scripts/fuzz.sh [SECONDS] [TARGET]    default 60 http_parsers_fuzz
set -euo pipefail

seconds=${1:-60}
target=${2:-http_parsers_fuzz}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-fuzz
work=$build/fuzz/$target
seeds=$(find "$root/sdk/tests" "$root/app/tests" -type d -path "*/fuzz/corpus/$target" -print -quit)
if [ -z "$seeds" ]; then
  echo "unknown target $target" >&2
  exit 2
fi
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -DQM_ADDRESS_SANITIZER"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DBUILD_TESTING=OFF -DQM_FUZZ=ON >/dev/null
cmake --build "$build" --target "$target"

# What this run finds goes to its own corpus, never into the repository's.
corpus=$work/corpus
mkdir -p "$corpus"
cd "$work"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/bin/$target" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$work/" "$corpus" "$seeds"
