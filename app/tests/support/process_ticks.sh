# Processor time of a process in clock ticks, for the tests and benchmarks that
# drive the real program.
# shellcheck shell=bash

# cpu_ticks PID: user and system time of all its threads.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# own_cpu_ticks PID: the same, less that of the software rasteriser's workers
# (Mesa names them llvmpipe-N), which do on the processor what a graphics card
# does on a desktop.
own_cpu_ticks() {
  local task total=0 name
  for task in /proc/"$1"/task/*; do
    name=$(cat "$task/comm" 2> /dev/null) || continue
    [[ $name == llvmpipe-* ]] && continue
    total=$(( total + $(awk '{ print $14 + $15 }' "$task/stat" 2> /dev/null || echo 0) ))
  done
  echo "$total"
}
