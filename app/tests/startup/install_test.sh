#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the program through the
# installed link on a private X server: the terms of use come first on a fresh
# HOME, then the main window, from the installed tree alone.
#   install_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1 build=$(realpath "$2")

for tool in Xvfb xauth xdotool xprop desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

# The layout.
bundle=$prefix/lib/audrel
[ "$(readlink "$prefix/bin/audrel")" = ../lib/audrel/bin/audrel ] || fail "bin/audrel is not the link to the bundle"
for file in bin/audrel Helpers/crashpad_handler Helpers/picture-decoder; do
  [ -x "$bundle/$file" ] || fail "$file is not executable"
done
[ -f "$bundle/Resources/eula.txt" ] || fail "no Resources/eula.txt"
[ -d "$bundle/PlugIns" ] || fail "no PlugIns"
if [ -d "$build/Audrel/Resources/translation" ]; then
  diff -r "$build/Audrel/Resources/translation" "$bundle/Resources/translation" || fail "the catalogues differ"
fi
# Every ELF file of the bundle finds its libraries beside it, never in the build tree.
while IFS= read -r -d '' file; do
  head -c 4 "$file" | grep -q ELF || continue
  runpath=$(readelf -d "$file" | sed -n 's/.*R\(UN\)\?PATH.*\[\(.*\)\]/\2/p')
  [ "$runpath" = '$ORIGIN/../lib' ] || fail "$file has the run path '$runpath'"
done < <(find "$bundle" -type f -print0)
env -u LD_LIBRARY_PATH ldd "$bundle/bin/audrel" | grep -q "not found" && fail "unresolved libraries"

# The desktop entry and its icon.
entry=$prefix/share/applications/audrel.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate"
for line in "Name=Audrel" "Exec=audrel" "Icon=audrel" "Type=Application"; do
  grep -qx "$line" "$entry" || fail "no '$line' in the desktop entry"
done
icons=$prefix/share/icons/hicolor
grep -q "<svg" "$icons/scalable/apps/audrel.svg" || fail "no scalable icon"
for size in 16 32 48 128 256; do
  read -r width height < <(python3 - "$icons/${size}x${size}/apps/audrel.png" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read(24)
assert data[:8] == b"\x89PNG\r\n\x1a\n"
print(*struct.unpack(">II", data[16:24]))
PY
  ) || fail "no PNG icon of $size pixels"
  [ "$width $height" = "$size $size" ] || fail "the $size-pixel icon is ${width}x$height"
done

# The program on a private X server, with its own HOME and every service on a
# closed loopback port.
cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
prefix=$1 build=$2 home=$3
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
export XDG_RUNTIME_DIR=$home/runtime TMPDIR=$home/runtime
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
# A port below the range the system hands out, so that no other test's server
# can be given it while this program still calls there.
closed=127.0.0.1:9
export QM_WEB_HOST=$closed QM_ANALYTICS_URL=http://$closed/collect QM_PUBLIC_ANALYTICS_URL=http://$closed/collect
: >"$home/no-certificates.pem"
export SSL_CERT_FILE=$home/no-certificates.pem SSL_CERT_DIR=$home/no-certificates
unset LD_LIBRARY_PATH
# Qt Quick draws without OpenGL: the pixels are not this test's concern, and the
# GL driver's render thread stalls under AddressSanitizer.
export QT_QUICK_BACKEND=software

LANG=de_DE.UTF-8 LC_ALL= LANGUAGE= "$prefix/bin/audrel" >"$home/audrel.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
# Polls for a visible window with this exact title, for at most 60 s.
window() {
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || { echo "FAIL: the program ended" >&2; return 1; }
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 && return 0
    sleep 0.1
  done
  echo "FAIL: no window '$1'" >&2
  return 1
}
press() { xdotool windowfocus --sync "$1" && xdotool key "$2"; }

# The terms, found in ../Resources through the link, titled from the installed
# German catalogue; Return accepts them.
agreement=$(window Vereinbarung)
press "$agreement" Return
main=$(window Audrel)
# Read whole: the icon's data is long, and a reader that stops at the first
# line would end xprop with SIGPIPE, which pipefail takes for a failure.
icon=$(xprop -id "$main" _NET_WM_ICON)
[[ $icon == "_NET_WM_ICON(CARDINAL) = "* ]] || { echo "FAIL: the window has no icon" >&2; exit 1; }
grep -q "$prefix/lib/audrel/lib/libquillmark_core.so" "/proc/$pid/maps" || { echo "FAIL: not the installed libraries" >&2; exit 1; }
! grep -q "$build/lib/" "/proc/$pid/maps" || { echo "FAIL: libraries of the build tree loaded" >&2; exit 1; }
press "$main" ctrl+q
for _ in $(seq 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" || { echo "FAIL: exit code $?" >&2; exit 1; }
grep -qx "audrel_v1=true" "$XDG_CONFIG_HOME/quillmark.net/Audrel.conf" || { echo "FAIL: terms not recorded" >&2; exit 1; }
SESSION
mkdir -p "$work/home"
"$(dirname "${BASH_SOURCE[0]}")/../support/private_x_server.sh" -s "-screen 0 1280x1024x24 -noreset" bash "$work/session.sh" "$prefix" "$build" "$work/home" \
  || { tail -n 30 "$work/home/audrel.log" >&2; fail "the installed program"; }
echo "PASS"
