#!/usr/bin/env bash
# End-to-end throughput of quarnel, whole processes timed from outside, each
# figure the median of RUNS runs, taken side by side with its yardstick.
#
#   bench/end_to_end.sh [BUILD_DIR] [RUNS] [CPUS]
#
# With CPUS (a taskset(1) list such as 0), the program alone is confined to
# those processors in every row, so that 0 gives its figures without drawing
# threads; the rows of start-up then include the confining.
#
# Builds the optimised program and the replay tool in BUILD_DIR (default
# build/bench), then prints one line per row of the throughput table. The
# replay writes a recorded output of the program with the same write(2)
# calls and nothing else; its figure is the time of its writes alone, so the
# ratios are on the strict side. Needs bash, cmake, ninja, /usr/bin/time and
# about 4.2 GB free in ${TMPDIR:-/tmp}.
set -euo pipefail

build=${1:-build/bench}
runs=${2:-5}
cpus=${3:-}
here=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARNEL_BENCH=ON >/dev/null
cmake --build "$build" --target quarnel replay >/dev/null
q=$build/quarnel
replay=$build/bench/replay
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnel-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
if [[ -n $cpus ]]; then
  printf '#!/bin/sh\nexec taskset -c %s %s "$@"\n' "$cpus" "$(cd "$(dirname "$q")" && pwd)/quarnel" >"$work/quarnel"
  chmod +x "$work/quarnel"
  q=$work/quarnel
fi

height=25000000  # lines of width 80: 2025000000 bytes

# Seconds of wall time of one command, its output thrown away.
seconds() {
  local TIMEFORMAT=%3R
  { time "$@" >/dev/null 2>&1; } 2>&1
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# The replay's own time of its writes, for a recording and a call size, on
# the processors of the pipe row (none given: wherever the scheduler puts it).
# shellcheck disable=SC2016 # the inner shell expands its own arguments
replayedPipe() { "${on[@]}" sh -c '"$0" "$1" "$2" 2>"$3" | wc -c >/dev/null' "$replay" "$1" "$2" "$work/t"; cat "$work/t"; }
# User plus system seconds of one command, its output thrown away.
cpuSeconds() { /usr/bin/time -f '%U %S' "$@" 2>&1 >/dev/null | tail -1 | awk '{ print $1 + $2 }'; }
chunk() { echo $((8192 / ($1 + 1) * ($1 + 1))); }
rate() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.2f GB/s", b / s / 1e9 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f x", a / b }'; }

echo "quarnel end-to-end figures: $(uname -m), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) processors"
echo "reproduce with: bench/end_to_end.sh $build $runs $cpus"
echo

# Into /dev/null at rate, by freq.
for freq in 3 2 0 -5 1000 2147483560 1 2147483561 4611685644765240720; do
  bytes=$((height * 81))
  for _ in $(seq "$runs"); do seconds "$q" 80 "$height" "$freq"; done >"$work/s"
  printf '%-48s %s\n' "width 80, freq $freq, into /dev/null" "$(rate "$bytes" "$(median <"$work/s")")"
done

# The same run confined to one processor, where it makes its draws itself,
# and the processor time (user + system) of the run on all processors
# against the run on one.
if [[ -z $cpus ]] && command -v taskset >/dev/null && (($(nproc) >= 2)); then
  : >"$work/a"
  : >"$work/b"
  : >"$work/s"
  for _ in $(seq "$runs"); do
    seconds taskset -c 0 "$q" 80 "$height" 3 >>"$work/s"
    cpuSeconds "$q" 80 "$height" 3 >>"$work/a"
    cpuSeconds taskset -c 0 "$q" 80 "$height" 3 >>"$work/b"
  done
  printf '%-48s %s\n' "width 80, freq 3, into /dev/null, one processor" \
    "$(rate $((height * 81)) "$(median <"$work/s")")"
  printf '%-48s %s (%s s against %s s)\n' "processor time, all processors against one" \
    "$(ratio "$(median <"$work/a")" "$(median <"$work/b")")" "$(median <"$work/a")" "$(median <"$work/b")"
fi

# Into a pipe read by wc -c, against the replay of a recording. Where the two
# processes of a pipe run depends on the scheduler and moves the figure by
# two times or more: rows marked "on 0,1" run both sides on the same two
# processors, the others wherever the scheduler puts them.
pinned=()
# shellcheck disable=SC2054 # 0,1 is taskset's list of processors
if command -v taskset >/dev/null && (($(nproc) >= 2)); then pinned=(taskset -c 0,1); fi
pipeRow() {
  local width=$1 lines=$2 freq=$3 where=${4:-}
  local on=()
  if [[ $where == pinned ]]; then on=("${pinned[@]}"); fi
  "$q" "$width" "$lines" "$freq" >"$work/recording"
  : >"$work/a"
  : >"$work/b"
  for _ in $(seq "$runs"); do
    seconds "${on[@]}" sh -c "\"$q\" $width $lines $freq | wc -c" >>"$work/a"
    replayedPipe "$work/recording" "$(chunk "$width")" >>"$work/b"
  done
  local a b
  a=$(median <"$work/a")
  b=$(median <"$work/b")
  local label="width $width, freq $freq, into a pipe"
  if ((${#on[@]})); then label+=" on 0,1"; fi
  printf '%-48s %s (%s s against %s s)\n' "$label" \
    "$(ratio "$a" "$b") the replay" "$a" "$b"
  rm -f "$work/recording"
}
pipeRow 80 "$height" 3
pipeRow 80 "$height" 3 pinned
pipeRow 80 "$height" 1000
pipeRow 0 2000000000 3 pinned
pipeRow 1 1000000000 3 pinned

# A freq of 100000 decimal digits: the first line holds the conversion and
# the first draw; the next 100 lines one draw each.
big=$(printf '7%.0s' $(seq 100000))
for _ in $(seq "$runs"); do seconds "$q" 2 1 "$big"; done >"$work/s1"
for _ in $(seq "$runs"); do seconds "$q" 2 101 "$big"; done >"$work/s101"
first=$(median <"$work/s1")
more=$(median <"$work/s101")
printf '%-48s %s s for the first line, %s draws/s after it\n' "width 2, freq of 100000 digits" \
  "$first" "$(awk -v a="$first" -v b="$more" 'BEGIN { printf "%.0f", 100 / (b - a) }')"

# A small grid against /bin/true, 200 processes each.
small() { for _ in $(seq 200); do "$@" >/dev/null; done; }
: >"$work/a"
: >"$work/b"
for _ in $(seq "$runs"); do
  seconds small "$q" 80 24 3 >>"$work/a"
  seconds small /bin/true >>"$work/b"
done
printf '%-48s %s\n' "quarnel 80 24 3 > /dev/null" "$(ratio "$(median <"$work/a")" "$(median <"$work/b")") /bin/true"

# Peak memory: by height, and for one very wide line.
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
printf '%-48s %s KiB, %s KiB with 100 times the lines\n' "peak, width 80, freq 3, 100000 lines" \
  "$(peak "$q" 80 100000 3)" "$(peak "$q" 80 10000000 3)"
printf '%-48s %s KiB (the line itself: 97657 KiB)\n' "peak, one line of width 100000000, freq 3" \
  "$(peak "$q" 100000000 1 3)"
