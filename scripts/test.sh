#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test; then
# builds the libraries again with AddressSanitizer + UndefinedBehaviorSanitizer and
# with ThreadSanitizer and runs their tests there. Exits non-zero on any failure.
#
#   QM_SKIP_SANITIZERS=1   skip the two sanitized passes (quicker local runs)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
# Test labels (ctest regular expressions) that also run sanitized: everything
# under ASan/UBSan, the threaded areas under TSan.
asan_labels="core|media"
tsan_labels="core|media_file|remux|thumbnail|video_to_audio|qm_convert|av_source"

"$root/scripts/install-deps.sh"

configure_and_build() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" > "$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" --parallel "$jobs"
}

run_ctest() {
  local dir=$1; shift
  ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --no-tests=error "$@"
}

echo "== build and test (RelWithDebInfo)"
configure_and_build "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_ctest "$root/build"

if [ "${QM_SKIP_SANITIZERS:-0}" != 1 ]; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

  echo "== AddressSanitizer + UndefinedBehaviorSanitizer: $asan_labels"
  configure_and_build "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=address
  run_ctest "$root/build-asan" -L "$asan_labels"

  echo "== ThreadSanitizer: $tsan_labels"
  configure_and_build "$root/build-tsan" -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=thread
  run_ctest "$root/build-tsan" -L "$tsan_labels"
fi
echo "== all tests passed"
