#!/usr/bin/env bash
# The build's programs, helpers and libraries look for libraries only in
# places named absolutely or from their own folder ($ORIGIN), never in the
# folder they are started from: every run path of the build tree is read, then
# the program and the picture decoder are started from a folder that holds
# another user's libgcc_s.so.1, and the loader's own record says where each
# library came from.
#   library_path_test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v readelf >/dev/null || { echo "SKIP: readelf is missing"; exit 77; }

work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT

# Every entry of every run path, in the bundle (its lib/ leads to the tree's) and lib/.
checked=0
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file")" = $'\x7fELF' ] || continue
  runpath=$(readelf -d "$file" | sed -n 's/.*R\(UN\)\?PATH.*\[\(.*\)\]/\2/p')
  checked=$((checked + 1))
  [ -n "$runpath" ] || continue
  IFS=: read -ra entries <<<"$runpath:end"
  for entry in "${entries[@]:0:${#entries[@]}-1}"; do
    case $entry in
      /* | '$ORIGIN' | '$ORIGIN/'*) ;;
      *) fail "$file has the run path '$runpath': '$entry' is looked up from the current folder" ;;
    esac
  done
done < <(find -L "$build/Audrel" "$build/lib" -type f -print0)
[ "$checked" -ge 17 ] || fail "only $checked ELF files found under $build/Audrel and $build/lib"
echo "run paths: $checked files, none relative"

# Another user's library in a folder everyone may write, as /tmp is.
plant=$work/shared
mkdir -m 1777 "$plant"
cp "$(ldconfig -p | awk '/libgcc_s.so.1 .*x86-64/ { print $NF; exit }')" "$plant/libgcc_s.so.1"
[ "$(id -u)" -ne 0 ] || chown nobody "$plant/libgcc_s.so.1"

# loaded_from LOG_PREFIX: every library the loader initialised, each process's record.
loaded_from() { sed -n 's/.*calling init: //p' "$1".* 2>/dev/null | sort -u; }
check_loads() {
  local what=$1 prefix=$2 libraries
  libraries=$(loaded_from "$prefix")
  [ -n "$libraries" ] || fail "$what: the loader recorded nothing"
  if grep -v '^/' <<<"$libraries" | grep -q . || grep -q "^$plant/" <<<"$libraries"; then
    fail "$what loaded from the current folder:"$'\n'"$(grep -v '^/' <<<"$libraries"; grep "^$plant/" <<<"$libraries")"
  fi
  echo "$what: $(wc -l <<<"$libraries") libraries, each from its own place, libgcc_s.so.1 from" \
    "$(grep 'libgcc_s.so.1$' <<<"$libraries" || echo "nowhere")"
}

# The picture decoder ends at once without its socket.
(cd "$plant" && LD_DEBUG=libs LD_DEBUG_OUTPUT=$work/decoder env -u LD_LIBRARY_PATH \
  "$build/Audrel/Helpers/picture-decoder" </dev/null >/dev/null 2>&1) || true
check_loads "picture decoder" "$work/decoder"

# The program, until the loader has handed it control; its crash handler too.
home=$work/home
mkdir -p "$home" && mkdir -m 700 "$home/runtime"
(cd "$plant" && exec env -u LD_LIBRARY_PATH LD_DEBUG=libs LD_DEBUG_OUTPUT=$work/program HOME=$home \
  XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/runtime \
  TMPDIR=$home/runtime QT_QPA_PLATFORM=offscreen "$build/Audrel/bin/audrel" >"$work/program.out" 2>&1) &
pids+=($!)
for _ in $(seq 1200); do
  grep -qs "transferring control: $build/Audrel/bin/audrel" "$work"/program.* && break
  kill -0 "${pids[0]}" 2>/dev/null || break
  sleep 0.1
done
grep -qs "transferring control" "$work"/program.* || fail "the program did not start"$'\n'"$(cat "$work/program.out")"
kill -9 "${pids[0]}" 2>/dev/null || true
wait "${pids[0]}" 2>/dev/null || true
check_loads "program" "$work/program"
echo PASS
