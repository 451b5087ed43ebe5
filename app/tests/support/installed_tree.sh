# Sourced by the tests that run an installed tree. install_tree CMAKE BUILD
# PREFIX installs the build there (`cmake --install`), its log in PREFIX.log,
# and drops the debugging sections of its ELF files (the symbol tables stay,
# so sanitizer reports still name functions): these tests copy, pack, unpack
# and flush the tree many times, and a RelWithDebInfo tree is fifteen times
# the size without them.
install_tree() {
  local cmake=$1 build=$2 prefix=$3 file
  "$cmake" --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 ||
    { cat "$prefix.log"; echo "FAIL: cmake --install" >&2; exit 1; }
  while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file")" = $'\x7fELF' ] || continue
    strip --strip-debug "$file" || { echo "FAIL: strip --strip-debug $file" >&2; exit 1; }
  done < <(find "$prefix" -type f -print0)
}
