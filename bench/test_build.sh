# Sourced by the benchmarks that run the programs of the test build (feeds.sh,
# quit.sh, quit_silent_resolver.sh).
# shellcheck shell=bash

# use_test_build ROOT TARGET...: sets build to $QM_GUI_BUILD, or else to
# ROOT/build with the TARGETs built there as scripts/test.sh builds them.
use_test_build() {
  local root=$1; shift
  build=${QM_GUI_BUILD:-"$root/build"}
  if [ -z "${QM_GUI_BUILD:-}" ]; then
    export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
    cmake --build "$build" --target "$@" > /dev/null
  fi
  build=$(cd "$build" && pwd)  # the tests run from folders of their own
}

# require_programs FILE...: ends the benchmark when one of them is missing.
require_programs() {
  local f
  for f; do [ -x "$f" ] || { echo "$(basename "$0"): no $f" >&2; exit 1; }; done
}
