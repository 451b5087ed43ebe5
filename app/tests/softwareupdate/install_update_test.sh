#!/usr/bin/env bash
# Installs an update into a real installed tree (`cmake --install`), the way
# the new copy does it in install mode, and tries what can go wrong: a full
# disk, read-only entries, a user without the rights (pkexec missing or
# refusing), and the installer killed at several points. After each, the
# installed tree is the old one or the new one, whole, and the program starts
# from it. The updates refused before the installer runs (an older release,
# another key, a broken 7z entry) are offered to the installed program by
# relaunch_test.sh.
#   install_update_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1 build=$(realpath "$2")

work=$(mktemp -d)
small=$work/small
# A program killed on the small disk leaves its crash handler running from
# there for a moment (longer under the sanitizers): unmount once it has gone.
unmount_small() {
  for _ in $(seq 120); do
    mountpoint -q "$small" 2>/dev/null || return 0
    umount "$small" 2>/dev/null && return 0
    sleep 0.5
  done
  umount "$small"
}
# The programs killed here leave their single-instance segments behind; once
# their key files go, a later file can get the same System V key. Remove them
# by the key that each key file names (what ftok(3) makes of it).
release_segments() {
  find "$work" -name '*.segment' -type f -printf '%i %D\n' 2>/dev/null |
    while read -r inode device; do
      ipcrm -M $(((0x51 << 24) | ((device & 0xff) << 16) | (inode & 0xffff))) 2>/dev/null || true
    done
}
cleanup() {
  release_segments
  unmount_small || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

. "$(dirname "${BASH_SOURCE[0]}")/../support/installed_tree.sh"
install_tree "$cmake" "$build" "$work/prefix"
pristine=$work/pristine
cp -a "$work/prefix" "$pristine"
old_version=$(cat "$pristine/lib/audrel/Resources/version")

# The new release: the same program, its tree marked as another version, with
# a file of its own and a link into another folder of the bundle.
release=$work/release/Audrel
mkdir -p "$work/release"
cp -a "$pristine/lib/audrel" "$release"
echo 9.0 >"$release/Resources/version"
echo "new only" >"$release/Resources/new-only.txt"
ln -s ../Resources/eula.txt "$release/Helpers/eula-link"

# Whether two trees hold the same: every entry with its type, link text and
# content (compared byte for byte, no digest of a sanitizer build's large tree).
same_tree() { diff -rq --no-dereference "$1" "$2" >/dev/null; }

home_for() {
  local home=$1
  mkdir -p "$home"
  cat <<ENV
HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache
XDG_RUNTIME_DIR=$home/runtime TMPDIR=$home/runtime QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
QM_WEB_HOST=$closed QM_ANALYTICS_URL=http://$closed/collect QM_PUBLIC_ANALYTICS_URL=http://$closed/collect
SSL_CERT_FILE=$home/no-certificates.pem SSL_CERT_DIR=$home/no-certificates
ENV
}
# A port below the range the system hands out, so that no other test's server
# can be given it while this program still calls there.
closed=127.0.0.1:9

# Runs a program in a fresh HOME under `env`, in the background; sets $pid and $home.
start() {
  local user=$1; shift
  home=$(mktemp -d "$work/home.XXXX")
  mkdir -p -m 700 "$home/runtime"
  : >"$home/no-certificates.pem"
  local runner=()
  if [ "$user" != root ]; then
    chown -R "$user" "$home"
    runner=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups)
  fi
  # shellcheck disable=SC2046
  env -u LD_LIBRARY_PATH $(home_for "$home") PATH="$path" "${runner[@]}" "$@" >"$home/out.log" 2>&1 &
  pid=$!
}
path=$PATH

logged() { grep -rqsF --include='app_*.log' -- "$1" "$home/data"; }

# The log line of the running program, once it holds `text`; 1 when the
# program ended first or after 60 s.
wait_log() {
  local text=$1
  for _ in $(seq 600); do
    logged "$text" && return 0
    kill -0 "$pid" 2>/dev/null || { logged "$text"; return; }
    sleep 0.1
  done
  return 1
}

# The installer started by the old copy's hand-over, with the update folder's
# copy of the new release.
start_installer() {
  local user=$1
  rm -rf "$work/update"
  cp -a "$work/release" "$work/update"
  chmod -R a+rX "$work/update"
  start "$user" "$work/update/Audrel/bin/audrel" --suinstall="$bundle" --sunolaunch=true
}

# The installed tree is whole: the old release or the new one, entry for
# entry, nothing left beside it once the program has started from it.
check_tree() {
  local scenario=$1 expected=$2
  local got
  got=$(cat "$bundle/Resources/version" 2>/dev/null) || fail "$scenario: no installed version file"
  case "$got" in
    "$old_version") same_tree "$bundle" "$pristine/lib/audrel" || fail "$scenario: the old tree is not whole" ;;
    9.0) same_tree "$bundle" "$release" || fail "$scenario: the new tree is not whole" ;;
    *) fail "$scenario: installed version '$got'" ;;
  esac
  [ "$expected" = either ] || [ "$got" = "$expected" ] || fail "$scenario: version $got, expected $expected"
  # The program starts from the tree and clears what a stopped install left.
  start root "$prefix/bin/audrel"
  # Its first window (the terms) is being drawn.
  wait_log "Loading backend software" || { tail -n 20 "$home/out.log" >&2; fail "$scenario: the installed program did not start"; }
  kill -9 "$pid"; wait "$pid" 2>/dev/null || true
  if compgen -G "$(dirname "$bundle")/.audrel.update-*" >/dev/null; then
    fail "$scenario: leftovers beside the bundle: $(ls -a "$(dirname "$bundle")")"
  fi
  echo "ok: $scenario ($got)"
}

# A fresh copy of the installed prefix, at `$1`.
fresh_prefix() {
  prefix=$1
  rm -rf "$prefix"
  cp -a "$pristine" "$prefix"
  bundle=$prefix/lib/audrel
}

# Ends the installer: on its own when it succeeds, after its failure was
# logged when it fails (its failure box waits for the user). Sets $outcome.
finish_installer() {
  for _ in $(seq 1200); do
    if ! kill -0 "$pid" 2>/dev/null; then
      if wait "$pid"; then outcome=completed; else outcome="exit $?"; fi
      return
    fi
    if logged "failed, code"; then
      kill -9 "$pid"; wait "$pid" 2>/dev/null || true
      outcome=failed
      return
    fi
    sleep 0.1
  done
  kill -9 "$pid"; wait "$pid" 2>/dev/null || true
  outcome=hung
}

# 1. The update itself; read-only entries of the old tree do not stop it, and
# a link into another folder stays relative, so that it outlives the update folder.
fresh_prefix "$work/prefix"
chmod 444 "$bundle/Resources/eula.txt"
chmod 555 "$bundle/PlugIns"
start_installer root
finish_installer
[ "$outcome" = completed ] || { tail -n 20 "$home/out.log" >&2; fail "update: $outcome"; }
rm -rf "$work/update"
[ "$(readlink "$bundle/Helpers/eula-link")" = ../Resources/eula.txt ] || fail "the link is $(readlink "$bundle/Helpers/eula-link")"
[ -f "$bundle/Helpers/eula-link" ] || fail "the link dangles"
check_tree "update over read-only entries" 9.0

# 2. Killed at each step it logs, and at moments in between.
for point in "copying from" "staging in" "staged" "swapped" "old tree removed"; do
  fresh_prefix "$work/prefix"
  start_installer root
  wait_log "$point" || fail "killed at '$point': never logged"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  check_tree "killed at '$point'" either
done
for delay in 0.05 0.3 0.7 1.1; do
  fresh_prefix "$work/prefix"
  start_installer root
  wait_log "starting" || fail "never started"
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  check_tree "killed ${delay}s into the copy" either
done

# 3. A user who may not write the installed tree: the installer asks through
# pkexec, and says so when it is missing or refused; the tree stays.
fakes=$work/fakes
mkdir -p "$fakes"
printf '#!/bin/sh\nexit 126\n' >"$fakes/pkexec"
chmod 755 "$fakes/pkexec"
chmod 755 "$work/prefix" "$work"
for case in missing refused; do
  fresh_prefix "$work/prefix"
  chmod -R a+rX "$prefix"
  if [ $case = missing ]; then path=/usr/bin:/bin; else path=$fakes:/usr/bin:/bin; fi
  if [ $case = missing ] && command -v pkexec >/dev/null; then
    echo "note: pkexec is installed; the 'missing' case runs with PATH=$path"
  fi
  start_installer nobody
  finish_installer
  path=$PATH
  [ "$outcome" = failed ] || fail "pkexec $case: $outcome"
  logged "pkexec" || fail "pkexec $case: the log does not name pkexec"
  check_tree "no rights, pkexec $case" "$old_version"
done

# 4. A disk too small for two trees: the new one cannot be built beside the
# old, which stays.
mkdir -p "$small"
size=$(du -sk "$pristine/lib/audrel" | cut -f1)
if mount -t tmpfs -o size=$((size * 3 / 2))k tmpfs "$small" 2>/dev/null; then
  fresh_prefix "$small/prefix"
  start_installer root
  finish_installer
  [ "$outcome" = failed ] || fail "full disk: $outcome"
  check_tree "full disk" "$old_version"
  unmount_small
else
  echo "SKIP part: cannot mount a tmpfs here (the full-disk case needs root)"
fi
echo PASS
