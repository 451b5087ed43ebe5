#!/usr/bin/env bash
# Installs what the build needs, builds the project and runs its main job on a
# media file: the file given as $1, or a sample clip generated with ffmpeg.
# Output goes to $2 (default: build/output/).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build.configure.log" 2>&1 \
  || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --parallel "$(nproc)"

input=${1:-}
if [ -z "$input" ]; then
  input="$build/samples/sample.mp4"
  if [ ! -f "$input" ]; then
    mkdir -p "$(dirname "$input")"
    ffmpeg -nostdin -hide_banner -loglevel error -y \
      -f lavfi -i "testsrc2=size=320x240:rate=25:duration=5" \
      -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=5" \
      -c:v libx264 -pix_fmt yuv420p -c:a aac -b:a 128k "$input"
  fi
  echo "No input given: using the sample clip $input"
fi
[ -f "$input" ] || { echo "No such file: $input" >&2; exit 1; }

outdir=${2:-"$build/output"}
mkdir -p "$outdir"
name=$(basename "${input%.*}")

if [ -x "$build/bin/qm_convert" ]; then
  output="$outdir/$name.mp3"
  "$build/bin/qm_convert" "$input" "$output" --preset mp3
  echo "Converted: $output"
elif [ -x "$build/bin/qm_remux_audio" ]; then
  output="$outdir/$name.m4a"
  "$build/bin/qm_remux_audio" "$input" "$output" --format ipod
  echo "Audio stream copied: $output"
elif [ -x "$build/bin/qm_probe" ]; then
  "$build/bin/qm_probe" "$input"
  echo "Described $input (conversion is not built yet)"
else
  echo "Built the core runtime library into $build/lib; the media tools that convert $input are not built yet."
fi
