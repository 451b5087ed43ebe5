#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test; then
# builds the libraries' tests again with AddressSanitizer + UndefinedBehaviorSanitizer
# and with ThreadSanitizer and runs them there. Exits non-zero on any failure.
# Prints the time of each phase at the end, so that growth shows as it happens.
#
#   QM_SKIP_SANITIZERS=1   skip the two sanitized passes (quicker local runs)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

# What runs sanitized: every test of the libraries under ASan/UBSan, the
# threaded areas under TSan. Each pass builds only these tests (and what they
# link and run), never the rest of the tree.
asan_libraries=(core media http advertisement emoji unpack lzmacxx minizipcxx base gui feedback softwareupdate converter notification multimedia startup)
tsan_libraries=(core http advertisement base)
tsan_media_areas=(media_file remux thumbnail video_to_audio qm_convert av_source)
tsan_converter_areas=(concurrent_items)
tsan_multimedia_areas=(audio_player_volume)

# The same sources compile in three trees and in CI's fresh clone beside this
# one: paths relative to the checkout let ccache share the results.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true

phases=()
phase_name=""
begin_phase() { phase_name=$1; phase_started=$SECONDS; }
end_phase() {
  local took=$((SECONDS - phase_started))
  phases+=("$(printf '%-32s %3d:%02d' "$phase_name" $((took / 60)) $((took % 60)))")
  phase_name=""
}
print_phases() {
  local status=$?
  # A build still running in the background stops with the script.
  [ -z "$background" ] || kill -- "-$background" 2>/dev/null || true
  [ -z "$phase_name" ] || { phase_name="$phase_name (failed)"; end_phase; }
  echo "== phase times"
  printf '  %s\n' "${phases[@]}"
  printf '  %-32s %3d:%02d\n' "total" $((SECONDS / 60)) $((SECONDS % 60))
  exit $status
}
trap print_phases EXIT

configure() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" > "$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; return 1; }
}

build() {
  local dir=$1; shift
  cmake --build "$dir" --parallel "$jobs" "$@"
}

# run_ctest <tree> <tests at once> <ctest options...>
run_ctest() {
  local dir=$1 parallel=$2; shift 2
  ctest --test-dir "$dir" --output-on-failure --parallel "$parallel" --no-tests=error "$@"
}

# "^(a|b)$": a ctest label expression matching exactly these labels.
labels_of() { local IFS='|'; echo "^($*)\$"; }

# The sanitized trees build while the tests before them run, at the lowest
# priority: those tests wait on timers, servers, windows and child processes
# for part of their time, and the builds take what the cores leave. One tree
# after the other; each leaves its log and, once built, its exit status beside
# it (<tree>.build.log, <tree>.build.status).
background=""
tsan_targets=("${tsan_libraries[@]/%/_tests}" media_gtest converter_qtest multimedia_qtest)
# Of the libraries it runs by area, the TSan tree compiles those areas alone.
tsan_areas="${tsan_media_areas[*]/#/media.} ${tsan_converter_areas[*]/#/converter.} ${tsan_multimedia_areas[*]/#/multimedia.}"
tsan_areas=${tsan_areas// /;}
# build_tree <tree> "<configure options>" <targets...>
build_tree() {
  local dir=$1 options=$2; shift 2
  local status=0
  # shellcheck disable=SC2086 # the options are words without blanks
  { configure "$dir" -DCMAKE_BUILD_TYPE=Debug $options &&
      cmake --build "$dir" --parallel "$jobs" --target "$@"; } >"$dir.build.log" 2>&1 || status=$?
  echo "$status" >"$dir.build.status"
  return "$status"
}
build_sanitized_trees() {
  renice -n 19 -p "$BASHPID" >/dev/null
  # Clang builds the AddressSanitizer tree: GCC gives each of UndefinedBehaviorSanitizer's
  # per-check records a redzone and a descriptor of its own, which made its libraries
  # five times the data (a million pointers relocated at every program's start) and
  # its compiles two and a half times as long.
  build_tree "$root/build-asan" "-DQM_SANITIZE=address -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14" \
    "${asan_libraries[@]/%/_tests}" &&
    build_tree "$root/build-tsan" "-DQM_SANITIZE=thread -DQM_TEST_AREAS=$tsan_areas" "${tsan_targets[@]}"
}
# Waits for <tree>'s build; shows its log when it failed.
wait_for_tree() {
  local dir=$1
  while [ ! -f "$dir.build.status" ]; do
    kill -0 "$background" 2>/dev/null || [ -f "$dir.build.status" ] ||
      { cat "$dir.build.log" >&2; echo "the build of $dir stopped" >&2; return 1; }
    sleep 1
  done
  [ "$(cat "$dir.build.status")" = 0 ] || { cat "$dir.build.log" >&2; return 1; }
  tail -n 1 "$dir.build.log"
}

begin_phase "install"
"$root/scripts/install-deps.sh"
end_phase

echo "== build and test (RelWithDebInfo)"
begin_phase "build (RelWithDebInfo)"
configure "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
build "$root/build"
end_phase
sanitize=true
[ "${QM_SKIP_SANITIZERS:-0}" != 1 ] || sanitize=false
if $sanitize; then
  rm -f "$root/build-asan.build.status" "$root/build-tsan.build.status"
  # In a process group of its own (job control), so that it stops as one.
  set -m
  build_sanitized_trees &
  background=$!
  set +m
fi
begin_phase "test (RelWithDebInfo)"
# These tests wait on timers, servers, windows and child processes for about a
# third of their time: twice as many as there are cores keep the cores busy.
# The sanitized passes below keep theirs busy at one per core: their idle
# moments build the next sanitized tree.
run_ctest "$root/build" $((jobs * 2))
end_phase

if $sanitize; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
  # The media fixtures are the first tree's, copied: the same script and tools make them.
  export QM_MEDIA_FIXTURES_SEED="$root/build/fixtures/media"

  echo "== AddressSanitizer + UndefinedBehaviorSanitizer: ${asan_libraries[*]}"
  begin_phase "build (ASan+UBSan), rest"
  wait_for_tree "$root/build-asan"
  end_phase
  begin_phase "test (ASan+UBSan)"
  run_ctest "$root/build-asan" "$jobs" -L "$(labels_of "${asan_libraries[@]}")"
  end_phase

  echo "== ThreadSanitizer: ${tsan_libraries[*]} ${tsan_media_areas[*]} ${tsan_converter_areas[*]}"
  # Each library's areas are one program of its tests (media_gtest, converter_qtest, multimedia_qtest).
  begin_phase "build (TSan), rest"
  wait_for_tree "$root/build-tsan"
  end_phase
  begin_phase "test (TSan)"
  run_ctest "$root/build-tsan" "$jobs" -L "$(labels_of "${tsan_libraries[@]}" "${tsan_media_areas[@]}" "${tsan_converter_areas[@]}" "${tsan_multimedia_areas[@]}")"
  end_phase
fi
echo "== all tests passed"
