#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need. Idempotent: when
# every package is already installed it only checks and returns.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config googletest libgtest-dev ccache
  # core runtime library (Boost 1.81 only: 1.74 lacks Boost.URL and the TLS host check)
  libboost1.81-dev libboost-system1.81-dev libboost-thread1.81-dev libboost-log1.81-dev
  libboost-date-time1.81-dev libboost-filesystem1.81-dev libboost-iostreams1.81-dev
  libboost-regex1.81-dev libboost-random1.81-dev libboost-locale1.81-dev
  libboost-program-options1.81-dev libboost-container1.81-dev libboost-timer1.81-dev
  libboost-chrono1.81-dev libboost-atomic1.81-dev libboost-url1.81-dev
  nlohmann-json3-dev
  # media library, and the ffmpeg/ffprobe command-line tools that make test fixtures
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libswscale-dev ffmpeg
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${#missing[@]} packages: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get -o DPkg::Lock::Timeout=900 update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -q \
  --no-install-recommends "${missing[@]}" </dev/null
