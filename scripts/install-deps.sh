#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need. Idempotent: when
# every package is already installed it only checks and returns.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config googletest libgtest-dev ccache lld
  # core runtime library (Boost 1.81 only: 1.74 lacks Boost.URL and the TLS host check)
  libboost1.81-dev libboost-system1.81-dev libboost-thread1.81-dev libboost-log1.81-dev
  libboost-date-time1.81-dev libboost-filesystem1.81-dev libboost-iostreams1.81-dev
  libboost-regex1.81-dev libboost-random1.81-dev libboost-locale1.81-dev
  libboost-program-options1.81-dev libboost-container1.81-dev libboost-timer1.81-dev
  libboost-chrono1.81-dev libboost-atomic1.81-dev libboost-url1.81-dev
  libssl-dev clang-14 libclang-rt-14-dev  # TLS of the HTTP library; clang's libFuzzer for scripts/fuzz.sh
  nlohmann-json3-dev
  # emoji library (Qt Core only) and the Unicode emoji data its tests check against
  qtbase5-dev unicode-data
  # media library, and the ffmpeg/ffprobe command-line tools that make test fixtures
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libswscale-dev ffmpeg
  # loopback peers of the HTTP tests: web servers, proxies, the test CA
  nginx-light squid tinyproxy dante-server microsocks openssl python3
  # application side: Qt 5.15 with QML, and the QML test module
  qtdeclarative5-dev qtdeclarative5-dev-tools qml-module-qtquick2 qml-module-qttest
  qttools5-dev qttools5-dev-tools dbus  # base library: lrelease for translated texts; session bus of the reveal test
  xvfb xauth  # GUI tests: screenshots of real windows on a private X server (xvfb-run)
  qml-module-qtquick-controls qml-module-qtquick-controls2 qml-module-qtquick-templates2 qml-module-qtgraphicaleffects qml-module-qt-labs-platform qml-module-qt-labs-calendar libgl1-mesa-dri  # framework QML controls and views; Mesa OpenGL for the gallery
  qtmultimedia5-dev  # notifications: the alert sound
  librsvg2-bin  # GUI artwork: the SVG sources rasterised at build time
  iproute2  # base library: routes of the reachability test's private network
  bindfs  # converter tests: an output folder on a file system that shows every file under one owner
  libarchive-dev libminizip-dev 7zip zip unzip  # archive readers of the updater; 7zz/zip/unzip make and check test archives
  portaudio19-dev libasound2-plugins pulseaudio pulseaudio-utils  # preview player; its tests' private sound server and parec
  desktop-file-utils xdotool xclip x11-utils imagemagick  # installed tree's test and scripts/run.sh: the desktop entry's check, keys typed into the window (and the name typed, read back), its icon, its screenshot
  qttranslations5-l10n  # Qt's own catalogues (file dialogs), shipped beside the application's
  fonts-noto-cjk  # the interface in Japanese and Chinese (the language names too): without a CJK font they are boxes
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
# The web servers and proxies are only run by the tests, privately on loopback
# ports: keep the packages from starting their system services while installing.
policy=/usr/sbin/policy-rc.d
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
  $SUDO chmod 755 "$policy"
  trap '$SUDO rm -f "$policy"' EXIT
fi
$SUDO apt-get -o DPkg::Lock::Timeout=900 update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -q \
  --no-install-recommends "${missing[@]}" </dev/null
