#!/usr/bin/env bash
# Benchmark of one video-to-audio conversion: qm_convert against the ffmpeg
# command-line tool doing the same job with the same encoder and bit rate.
# Prints wall time, CPU time (user + system) and peak memory (max RSS) of each,
# and the ratios ours / ffmpeg. This is a benchmark, not a test: it is not run
# in CI and it passes or fails nothing; it only reports.
#
# Environment:
#   QM_CONVERT        path of a qm_convert to measure (default: build it in
#                     Release into $QM_BENCH_BUILD)
#   QM_BENCH_BUILD    build folder (default: <repo>/build-bench)
#   QM_BENCH_WORK     inputs and outputs (default: $QM_BENCH_BUILD/bench-inputs,
#                     reused across runs when present)
#   QM_BENCH_REPS     runs of each timed command (default 5; the median is kept)
#   QM_BENCH_PIN      a core number: every single conversion, ours and the
#                     CLI's, runs pinned to that core (taskset), so that
#                     neither side gains from threads the other does not use
#                     and a busy machine's other cores weigh less; the batch
#                     stays unpinned
#   QM_BENCH_JOBS     parallelism of the batch (default: max(1, cores - 1))
#   QM_BENCH_LONG     minutes of the long input of the memory comparison
#                     (default 60; a multiple of 10)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QM_BENCH_BUILD:-"$root/build-bench"}
work=${QM_BENCH_WORK:-"$build/bench-inputs"}
reps=${QM_BENCH_REPS:-5}
cores=$(nproc)
jobs=${QM_BENCH_JOBS:-$(( cores > 1 ? cores - 1 : 1 ))}
long_minutes=${QM_BENCH_LONG:-60}

say() { echo "== $*" >&2; }
die() { echo "convert.sh: $*" >&2; exit 1; }

(( long_minutes % 10 == 0 && long_minutes >= 10 )) || die "QM_BENCH_LONG must be a multiple of 10"
command -v ffmpeg > /dev/null || die "ffmpeg is missing"
command -v ffprobe > /dev/null || die "ffprobe is missing"

# /usr/bin/time (GNU time, not the shell keyword) does the measuring.
if [ ! -x /usr/bin/time ]; then
  say "installing the Debian package 'time'"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -q time > /dev/null 2>&1 \
    || { apt-get update -q > /dev/null && apt-get install -y -q time > /dev/null; }
  [ -x /usr/bin/time ] || die "could not install /usr/bin/time"
fi

# ---------------------------------------------------------------- the tool
if [ -n "${QM_CONVERT:-}" ]; then
  tool=$QM_CONVERT
else
  say "building qm_convert (Release) in $build"
  mkdir -p "$build"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > "$build/configure.log" 2>&1 \
    || { cat "$build/configure.log" >&2; die "configure failed"; }
  cmake --build "$build" --target qm_convert > "$build/build.log" 2>&1 \
    || { tail -n 60 "$build/build.log" >&2; die "build failed"; }
  tool="$build/bin/qm_convert"
fi
[ -x "$tool" ] || die "no executable qm_convert at $tool"

# ---------------------------------------------------------------- inputs
# A stamp names the way the inputs were made; other stamps mean make them anew.
input_stamp="v1 320x240 h264 + aac 48k stereo 128k; 10 min, ${long_minutes} min, 8 x 30 s"
mkdir -p "$work"
in10="$work/in-10min.mp4"
inlong="$work/in-${long_minutes}min.mp4"
shorts=()
for i in 1 2 3 4 5 6 7 8; do shorts+=("$work/short-$i.mp4"); done

# make_clip OUT SECONDS SEED: H.264 320x240 at low bit rate, and AAC 48 kHz
# stereo 128k whose channels each mix pink noise with a tone that glides
# slowly, so that the audio encoders have real work to do.
make_clip() {
  local out=$1 seconds=$2 seed=$3
  local fl=$(( 220 + 37 * seed )) fr=$(( 330 + 53 * seed ))
  ffmpeg -nostdin -hide_banner -loglevel error -y \
    -f lavfi -i "testsrc2=size=320x240:rate=25:duration=$seconds" \
    -filter_complex "\
anoisesrc=color=pink:amplitude=0.25:sample_rate=48000:seed=$seed:duration=$seconds,asplit[n1][n2];\
aevalsrc=exprs='0.3*sin(2*PI*$fl*t*(1+0.02*sin(0.3*t)))':sample_rate=48000:duration=${seconds}[t1];\
sine=frequency=$fr:sample_rate=48000:duration=$seconds,volume=0.4[t2];\
[n1][t1]amix=inputs=2:normalize=0[l];[n2][t2]amix=inputs=2:normalize=0[r];\
[l][r]join=inputs=2:channel_layout=stereo[a]" \
    -map 0:v -map "[a]" \
    -c:v libx264 -preset veryfast -b:v 150k -pix_fmt yuv420p -g 250 \
    -c:a aac -b:a 128k -ar 48000 -ac 2 \
    -movflags +faststart "$out.part.mp4"
  mv "$out.part.mp4" "$out"
}

if [ "$(cat "$work/inputs.stamp" 2> /dev/null)" != "$input_stamp" ] \
   || [ ! -s "$in10" ] || [ ! -s "$inlong" ] || [ ! -s "${shorts[7]}" ]; then
  say "generating the inputs in $work"
  rm -f "$work"/*.mp4 "$work/inputs.stamp"
  make_clip "$in10" 600 1
  list="$work/concat.txt"
  : > "$list"
  for (( i = 0; i < long_minutes / 10; ++i )); do echo "file '$in10'" >> "$list"; done
  ffmpeg -nostdin -hide_banner -loglevel error -y -f concat -safe 0 -i "$list" \
    -map 0 -c copy -movflags +faststart "$inlong.part.mp4"
  mv "$inlong.part.mp4" "$inlong"
  rm -f "$list"
  for i in 1 2 3 4 5 6 7 8; do make_clip "${shorts[i-1]}" 30 $(( i + 1 )) & done
  wait
  for f in "${shorts[@]}"; do [ -s "$f" ] || die "could not make $f"; done
  echo "$input_stamp" > "$work/inputs.stamp"
else
  say "reusing the inputs in $work"
fi

# ---------------------------------------------------------------- measuring
out="$work/out"
logs="$work/logs"
meas="$work/measures"
rm -rf "$out" "$logs" "$meas"
mkdir -p "$out" "$logs" "$meas"

# run_timed KEY CMD...: one run under /usr/bin/time; appends
# "wall user sys maxrss_kb" to $meas/KEY; the command's output goes to $logs.
run_timed() {
  local key=$1; shift
  local tfile="$meas/$key.time" status=0
  /usr/bin/time -f "QMT %e %U %S %M" -o "$tfile" "$@" \
    > "$logs/$key.out" 2> "$logs/$key.err" || status=$?
  if (( status != 0 )); then
    echo "convert.sh: '$*' exited with $status; the end of its log:" >&2
    tail -n 20 "$logs/$key.err" >&2
    exit 1
  fi
  grep '^QMT ' "$tfile" | cut -d' ' -f2- >> "$meas/$key"
}

# duration FILE: seconds, from the container.
duration() {
  ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$1"
}

# check_output FILE CODEC INPUT: the output holds one audio stream of CODEC
# lasting as long as the input's audio (within half a second).
check_output() {
  local file=$1 codec=$2 input=$3 got want d
  [ -s "$file" ] || die "no output $file"
  got=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of default=nw=1:nk=1 "$file")
  [ "$got" = "$codec" ] || die "$file: audio codec '$got', expected '$codec'"
  d=$(duration "$file")
  want=$(ffprobe -v error -select_streams a:0 -show_entries stream=duration -of default=nw=1:nk=1 "$input")
  awk -v a="$d" -v b="$want" 'BEGIN { x = a - b; if (x < 0) x = -x; exit !(x <= 0.5) }' \
    || echo "   warning: $file lasts ${d}s, its input's audio ${want}s" >&2
}

# pair NAME REPS OURS_CMD -- FFMPEG_CMD: runs both commands REPS times,
# alternating, after one untimed read of the inputs into the page cache.
pair() {
  local name=$1 n=$2; shift 2
  local ours=() theirs=()
  while [ "$1" != "--" ]; do ours+=("$1"); shift; done
  shift
  theirs=("$@")
  say "$name: ours, ffmpeg x $n"
  for (( r = 0; r < n; ++r )); do
    run_timed "$name.ours" "${ours[@]}"
    run_timed "$name.ffmpeg" "${theirs[@]}"
  done
}

# Pulls every input into the page cache, so that the first run pays no disk.
cat "$in10" "$inlong" "${shorts[@]}" > /dev/null

pin=()
[ -z "${QM_BENCH_PIN:-}" ] || pin=(taskset -c "$QM_BENCH_PIN")
ff=("${pin[@]}" ffmpeg -nostdin -hide_banner -v error -y)
qm=("${pin[@]}" "$tool")

pair mp3 "$reps" \
  "${qm[@]}" "$in10" "$out/ours-10.mp3" --preset mp3 --bitrate 320000 --no-copy -- \
  "${ff[@]}" -i "$in10" -vn -map 0:a:0 -c:a libmp3lame -b:a 320k "$out/ff-10.mp3"
check_output "$out/ours-10.mp3" mp3 "$in10"
check_output "$out/ff-10.mp3" mp3 "$in10"

pair m4a "$reps" \
  "${qm[@]}" "$in10" "$out/ours-10.m4a" --preset m4a --bitrate 256000 --no-copy -- \
  "${ff[@]}" -i "$in10" -vn -map 0:a:0 -c:a aac -b:a 256k "$out/ff-10.m4a"
check_output "$out/ours-10.m4a" aac "$in10"
check_output "$out/ff-10.m4a" aac "$in10"

pair ogg "$reps" \
  "${qm[@]}" "$in10" "$out/ours-10.ogg" --preset ogg --bitrate 256000 --no-copy -- \
  "${ff[@]}" -i "$in10" -vn -map 0:a:0 -c:a libvorbis -b:a 256k "$out/ff-10.ogg"
check_output "$out/ours-10.ogg" vorbis "$in10"
check_output "$out/ff-10.ogg" vorbis "$in10"

pair copy "$reps" \
  "${qm[@]}" "$in10" "$out/ours-copy.m4a" --preset m4a -- \
  "${ff[@]}" -i "$in10" -vn -c:a copy "$out/ff-copy.m4a"
check_output "$out/ours-copy.m4a" aac "$in10"
check_output "$out/ff-copy.m4a" aac "$in10"

# The batch: eight conversions, $jobs at a time, each side through xargs;
# /usr/bin/time counts xargs' children (their CPU time is summed, max RSS is
# the largest single process).
printf '%s\n' "${shorts[@]}" > "$work/shorts.list"
# shellcheck disable=SC2016  # the inner scripts expand their own arguments
pair batch "$reps" \
  xargs -a "$work/shorts.list" -P "$jobs" -I{} sh -c \
    '"$0" "$1" "$2/ours-$(basename "$1" .mp4).mp3" --preset mp3 --bitrate 320000 --no-copy > /dev/null' \
    "$tool" {} "$out" -- \
  xargs -a "$work/shorts.list" -P "$jobs" -I{} sh -c \
    'ffmpeg -nostdin -hide_banner -v error -y -i "$1" -vn -map 0:a:0 -c:a libmp3lame -b:a 320k "$2/ff-$(basename "$1" .mp4).mp3"' \
    sh {} "$out"
for i in 1 2 3 4 5 6 7 8; do
  check_output "$out/ours-short-$i.mp3" mp3 "${shorts[i-1]}"
  check_output "$out/ff-short-$i.mp3" mp3 "${shorts[i-1]}"
done

# The memory comparison: the same MP3 transcode of the long input; and the
# copy again on the long input, where the start-up cost weighs less.
pair mp3long "$reps" \
  "${qm[@]}" "$inlong" "$out/ours-long.mp3" --preset mp3 --bitrate 320000 --no-copy -- \
  "${ff[@]}" -i "$inlong" -vn -map 0:a:0 -c:a libmp3lame -b:a 320k "$out/ff-long.mp3"
check_output "$out/ours-long.mp3" mp3 "$inlong"
check_output "$out/ff-long.mp3" mp3 "$inlong"

pair copylong "$reps" \
  "${qm[@]}" "$inlong" "$out/ours-copy-long.m4a" --preset m4a -- \
  "${ff[@]}" -i "$inlong" -vn -c:a copy "$out/ff-copy-long.m4a"
check_output "$out/ours-copy-long.m4a" aac "$inlong"
check_output "$out/ff-copy-long.m4a" aac "$inlong"

# ---------------------------------------------------------------- the table
# median KEY COLUMN: the median of one column (1 wall, 2 user, 3 sys, 4 rss,
# 5 user + sys) over the runs of KEY.
median() {
  awk -v c="$2" '{ v = (c == 5) ? $2 + $3 : $c; print v }' "$meas/$1" | sort -g \
    | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
# spread KEY: (slowest - fastest) / median wall time over the runs of KEY, in %.
spread() {
  local m
  m=$(median "$1" 1)
  awk -v m="$m" 'NR == 1 { lo = $1; hi = $1 } { if ($1 < lo) lo = $1; if ($1 > hi) hi = $1 }
    END { printf "%.0f", (m > 0) ? 100 * (hi - lo) / m : 0 }' "$meas/$1"
}
# within RATIO LIMIT: "ok" when RATIO <= LIMIT, else "OVER".
within() { awk -v r="$1" -v l="$2" 'BEGIN { print (r <= l) ? "ok" : "OVER" }'; }

table="$work/results.txt"
{
  echo "qm_convert vs ffmpeg CLI  ($(date -u '+%Y-%m-%d %H:%M UTC'), $cores cores, batch -P $jobs, median of $reps runs)"
  [ -z "${QM_BENCH_PIN:-}" ] || echo "single conversions pinned to core $QM_BENCH_PIN"
  echo "tool: $tool"
  echo "ffmpeg: $(ffmpeg -hide_banner -version | head -n 1 | cut -d' ' -f1-3)"
  echo
  printf '%-28s | %8s %8s %6s %9s | %8s %8s %6s | %8s %8s %6s | %-14s\n' \
    "job" "wall us" "wall ff" "ratio" "spread%" "cpu us" "cpu ff" "ratio" "MiB us" "MiB ff" "ratio" "wall goal"
  printf '%s\n' "-----------------------------+------------------------------------+--------------------------+--------------------------+---------------"
  row() {
    local key=$1 label=$2 limit=$3
    local wo wf co cf mo mf rw
    wo=$(median "$key.ours" 1); wf=$(median "$key.ffmpeg" 1)
    co=$(median "$key.ours" 5); cf=$(median "$key.ffmpeg" 5)
    mo=$(median "$key.ours" 4); mf=$(median "$key.ffmpeg" 4)
    rw=$(ratio "$wo" "$wf")
    printf '%-28s | %8.2f %8.2f %6s %9s | %8.2f %8.2f %6s | %8s %8s %6s | %-14s\n' \
      "$label" "$wo" "$wf" "$rw" "$(spread "$key.ours")/$(spread "$key.ffmpeg")" \
      "$co" "$cf" "$(ratio "$co" "$cf")" \
      "$(mib "$mo")" "$(mib "$mf")" "$(ratio "$mo" "$mf")" \
      "<= $limit $(within "$rw" "$limit")"
  }
  row mp3 "10 min -> MP3 320k" 1.00
  row m4a "10 min -> M4A 256k" 1.00
  row ogg "10 min -> OGG 256k" 1.00
  row copy "10 min -> M4A copy" 1.5
  row copylong "${long_minutes} min -> M4A copy" 1.5
  row batch "8 x 30 s -> MP3 320k, -P $jobs" 1.10
  row mp3long "${long_minutes} min -> MP3 320k" 1.00
  echo
  echo "peak memory (max RSS, MiB)     10 min   ${long_minutes} min   10->${long_minutes} ratio"
  mem_row() {
    local side=$1 label=$2 a b
    a=$(median "mp3.$side" 4); b=$(median "mp3long.$side" 4)
    printf '  %-27s %8s %8s %8s\n' "$label" "$(mib "$a")" "$(mib "$b")" "$(ratio "$b" "$a")"
  }
  mem_row ours "ours"
  mem_row ffmpeg "ffmpeg"
  growth=$(ratio "$(median mp3long.ours 4)" "$(median mp3.ours 4)")
  m10=$(ratio "$(median mp3.ours 4)" "$(median mp3.ffmpeg 4)")
  mlong=$(ratio "$(median mp3long.ours 4)" "$(median mp3long.ffmpeg 4)")
  printf '  %-27s %8s %8s %8s\n' "ours / ffmpeg" "$m10" "$mlong" ""
  echo "  memory goals: ours 10->${long_minutes} min ratio $growth, goal <= 1.05: $(within "$growth" 1.05);" \
    "ours / ffmpeg $m10 and $mlong, goal <= 1.00: $(within "$m10" 1.00) / $(within "$mlong" 1.00)"
  echo
  echo "wall, cpu = seconds (cpu = user + sys); spread% = (slowest - fastest) / median wall, ours/ffmpeg;"
  echo "MiB = max RSS (for the batch: the largest single process)."
  echo "Every row's outputs were checked with ffprobe (codec, duration). Logs: $logs"
} | tee "$table"
echo "(table saved to $table)" >&2
