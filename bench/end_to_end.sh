#!/usr/bin/env bash
# Whole-process figures of quarnel, each row measured side by side with its
# reference in one run: the runs of a row alternate (A B A B ...), every
# figure is the median of RUNS runs, with their range, and every ratio the
# median of the RUNS ratios of runs made one after the other.
#
#   bench/end_to_end.sh [BUILD_DIR] [RUNS] [ROWS]
#
# BUILD_DIR (default build/bench, the folder `make bench` builds, configured
# here only if make has not) is where the optimised program and the replay
# tool are built; RUNS (default 5) the runs of each figure; ROWS (or the
# environment's ROWS) a comma-separated choice of the rows below, all of
# them by default. What a run of all the rows prints also goes to
# bench/results.md, which the README points to:
#
#   pairing  two single runs at once, one on each of the first 2 processors, against one alone
#   two      freq 3, 1000 and 2147483561 (two steps) on 2 processors against single
#   three    freq 3 on 3 processors against single
#   all      freq 3 on all processors against the line replay and single
#   twostep  freq 2147483561 and 4611685644765240720 on all processors against single
#   pipe     into a pipe read by wc -c, freq 3 and 1000, all processors, against the line replay
#   pipe2    into a pipe, both sides on the same 2 processors, against the line replay
#   quota    one processor's CPU quota, all processors in the mask, against single (root only)
#   loaded   masks of 2, 3, 5 and all processors with every one but the first busy, against single
#   half     half the processors of the mask busy, against single on a free one
#   narrowed every thread confined to the first processor 20 ms into the run, against a run there
#   tworuns  two runs at once on the same 4 (and all) processors, against one alone on half of them
#            and two at once each on its own half
#   short    300000 lines, all processors against single
#   one      single: throughput by freq
#   startup  quarnel 80 24 3 against /bin/true
#   bigfreq  a freq of 100000 digits: the first line, then draws per second
#   narrow   widths 0 and 1 into a pipe on 2 processors, against the writes alone
#   memory   peak memory by height, and of one very wide line
#
# "Single" is the same run confined to the first processor of the mask; "all
# processors" is the mask the script runs with. The line replay (bench/
# replay.cpp) copies each line of a recorded output into an 8192-byte buffer
# and makes the program's write(2) calls; its figure is its own time of that
# work, so ratios against it are on the strict side. Processor time is user
# plus system time. The output is a Markdown table, one line per case, the
# verdict against the row's target last.
#
# Needs bash, cmake, ninja, taskset, /usr/bin/time and wc, about 4 GB free in
# ${TMPDIR:-/tmp} and as much memory; the quota row needs root and a cgroup
# CPU controller (v2 or v1) and says when it skips.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/bench}
runs=${2:-5}
rows=${3:-${ROWS:-all}}
# A folder that make (or an earlier run) configured is built as it is.
if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARNEL_BENCH=ON >/dev/null
fi
cmake --build "$build" --target quarnel replay >/dev/null
# A run of every row is the latest figures; a choice of rows leaves them.
if [[ $rows == all ]]; then exec > >(tee "$here/bench/results.md"); fi
q=$(cd "$build" && pwd)/quarnel
replay=$(cd "$build" && pwd)/bench/replay
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnel-bench.XXXXXX")

busy=()
group=
groupKind=
stopBusy() {
  if ((${#busy[@]})); then
    kill "${busy[@]}" 2>/dev/null || true
    wait "${busy[@]}" 2>/dev/null || true
  fi
  busy=()
}
cleanup() {
  stopBusy
  if [[ -n $group ]]; then rmdir "$group" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

lines=24000000     # of width 80: 1944000000 bytes
twoLines=6000000   # for the two-step freqs, at about a quarter of the speed
bytes=$((lines * 81))
twoBytes=$((twoLines * 81))
twoStep=2147483561
twoStepWide=4611685644765240720

# The processors of the mask, one number each.
mask=$(taskset -pc $$ | sed 's/.*: //')
cpus=()
IFS=, read -ra parts <<<"$mask"
for part in "${parts[@]}"; do
  if [[ $part == *-* ]]; then
    for ((c = ${part%-*}; c <= ${part#*-}; c++)); do cpus+=("$c"); done
  else
    cpus+=("$part")
  fi
done
n=${#cpus[@]}
single=(taskset -c "${cpus[0]}")
onTwo=()
onThree=()
if ((n >= 2)); then onTwo=(taskset -c "${cpus[0]},${cpus[1]}"); fi
if ((n >= 3)); then onThree=(taskset -c "${cpus[0]},${cpus[1]},${cpus[2]}"); fi

want() { [[ $rows == all || ,$rows, == *,$1,* ]]; }

# A command's output into a pipe read by wc -c, as sh -c "$toWc" COMMAND ARG...
# shellcheck disable=SC2016 # expanded by that sh
toWc='"$0" "$@" | wc -c >/dev/null'
# "wall processor" seconds of one command, its output thrown away.
timed() {
  local TIMEFORMAT='%3R %3U %3S'
  { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ print $1, $2 + $3 }'
}
# Appends the timing of a command to the samples of a variant.
sample() {
  local name=$1
  shift
  timed "$@" >>"$work/$name"
}
# The line replay's (or with writes the bare calls') own seconds, into
# /dev/null or, with a command prefix before --, into a pipe read by wc -c.
replayed() {
  local mode=$1 file=$2 width=$3
  shift 3
  if (($#)); then
    "$@" sh -c "$toWc" "$replay" "$mode" "$file" "$width" 2>"$work/t"
  else
    "$replay" "$mode" "$file" "$width" 2>"$work/t" >/dev/null
  fi
  echo "$(cat "$work/t") 0"
}
intoPipe() { sh -c "$toWc" "$q" "$@"; }

# Median, least and greatest of the numbers on standard input, one a line.
medianOf() {
  sort -g | awk '
    { v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m, v[1], v[NR] }'
}
# The same of a column of a variant's samples.
stats() { awk -v c="${2:-1}" '{ print $c }' "$work/$1" | medianOf; }
median() { stats "$@" | cut -d' ' -f1; }
# "0.390 s (0.370 to 0.410)": a variant's wall (or other column) figure.
secs() { stats "$@" | awk '{ printf "%.3f s (%.3f to %.3f)", $1, $2, $3 }'; }
cpu() { median "$1" 2 | awk '{ printf "%.3f s", $1 }'; }
# The median of the ratios of two variants' samples taken in turn, run by
# run (column 1 wall, 2 processor time): each pair ran minutes closer
# together than the medians of the two sides did, so a host whose speed
# drifts during a row moves this less than the ratio of the medians.
pairedRatio() {
  paste -d' ' "$work/$1" "$work/$2" | awk -v c="${3:-1}" -v n="$(awk 'END { print NF }' "$work/$1")" \
    '{ print $c / $(n + c) }' | medianOf | awk '{ printf "%.2f", $1 }'
}
rate() { awk -v b="$1" -v s="$2" 'BEGIN { printf "%.2f GB/s", b / s / 1e9 }'; }
# met or missed: is every "value bound" pair within its bound (≤)?
verdict() {
  while (($#)); do
    awk -v v="$1" -v t="$2" 'BEGIN { exit !(v <= t) }' || {
      echo missed
      return
    }
    shift 2
  done
  echo met
}
row() { printf '| %s | %s | %s | %s | %s | %s |\n' "$@"; }
skip() { row "$1" "skipped: $2" "" "" "" ""; }
fresh() { for v in "$@"; do : >"$work/$v"; done; }
# Interleaved samples of two commands, given as A... -- B..., as variants a
# and b (wallRatio is then their paired ratio).
pair() {
  local split
  for ((split = 1; split <= $#; split++)); do [[ ${!split} == -- ]] && break; done
  local first=("${@:1:split-1}") second=("${@:split+1}")
  fresh a b
  for _ in $(seq "$runs"); do
    sample a "${first[@]}"
    sample b "${second[@]}"
  done
}
wallRatio() { pairedRatio a b; }

# One recording of each shape, made when a row first needs it.
recording() {
  local width=$1 height=$2 file=$work/rec-$1-$2
  if [[ ! -f $file ]]; then "$q" "$width" "$height" 3 >"$file"; fi
  echo "$file"
}

# A group of the cgroup CPU controller with one period's quota in $group,
# its kind in $groupKind; both empty when none can be made.
makeQuotaGroup() {
  local v2 v1 period
  v2=$(awk '$3 == "cgroup2" { print $2; exit }' /proc/mounts)
  if [[ -n $v2 ]] && grep -qw cpu "$v2/cgroup.controllers" 2>/dev/null &&
    { grep -qw cpu "$v2/cgroup.subtree_control" || echo +cpu >"$v2/cgroup.subtree_control"; } 2>/dev/null; then
    # Under the root of the hierarchy: a group that holds processes of its
    # own (the script's) cannot hand the controller down.
    group=$v2/quarnel-bench.$$
    if mkdir "$group" 2>/dev/null && read -r _ period <"$group/cpu.max" && echo "$period $period" >"$group/cpu.max"; then
      groupKind="cgroup v2, cpu.max $period $period"
      return
    fi
    rmdir "$group" 2>/dev/null || true
  fi
  v1=$(awk '$3 == "cgroup" && $4 ~ /(^|,)cpu(,|$)/ { print $2; exit }' /proc/mounts)
  group=$v1/quarnel-bench.$$
  if [[ -n $v1 ]] && mkdir "$group" 2>/dev/null; then
    period=$(cat "$group/cpu.cfs_period_us")
    if echo "$period" >"$group/cpu.cfs_quota_us"; then
      groupKind="cgroup v1, cpu.cfs_quota_us = cpu.cfs_period_us = $period"
      return
    fi
    rmdir "$group" 2>/dev/null || true
  fi
  group=
  groupKind=
}
inGroup() { (echo "$BASHPID" >"$group/cgroup.procs" && exec "$@"); }
throttled() { awk '$1 == "nr_throttled" { t = $2 } $1 == "nr_periods" { p = $2 } END { print t, p }' "$group/cpu.stat"; }

# The processor time a hypervisor has taken from this machine, in seconds
# (the steal column of /proc/stat; 0 on bare metal), since $1 of it.
stolen() {
  awk -v since="${1:-0}" -v hz="$(getconf CLK_TCK)" '$1 == "cpu" { printf "%.1f", $9 / hz - since }' /proc/stat
}
stealAtStart=$(stolen)

echo "quarnel end-to-end figures: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //') (family $(awk -F': ' '/^cpu family/ { print $2; exit }' /proc/cpuinfo), model $(awk -F': ' '/^model\t/ { print $2; exit }' /proc/cpuinfo)), $n processors in the mask ($mask) of $(nproc --all), $(grep -m1 -ow avx2 /proc/cpuinfo || echo no AVX2), $(grep -m1 -ow avx512f /proc/cpuinfo || echo no AVX-512F), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "reproduce with: bench/end_to_end.sh ${build#"$here"/} $runs $rows   ($runs interleaved runs a figure: median (least to greatest); ratios: median of the run-by-run ratios)"
echo
row "Case (width 80, into /dev/null unless said)" "Figure" "Reference" "Ratio" "Target" "Verdict"
row "---" "---" "---" "---" "---" "---"

# What the first two processors of the mask give when both work: two
# single runs at once, one on each, against one alone. A virtual machine's
# processors can share a core of the host (which the guest's topology does
# not show), and then no program gets two processors' worth from them; the
# 2-processor rows below are bound by this figure.
if want pairing && ((n >= 2)); then
  bothAtOnce() {
    "${single[@]}" "$q" 80 "$lines" 3 >/dev/null &
    taskset -c "${cpus[1]}" "$q" 80 "$lines" 3 >/dev/null
    wait
  }
  pair bothAtOnce -- "${single[@]}" "$q" 80 "$lines" 3
  w=$(wallRatio)
  row "two single runs at once, on processors ${cpus[0]} and ${cpus[1]} (the machine, not quarnel)" \
    "$(secs a)" "one alone $(secs b)" "wall $w x" "1.0 x: independent processors" ""
elif want pairing; then skip "two single runs at once" "one processor in the mask"; fi

# freq 3, 1000 and two-step draws on 2 processors. The two-step row also
# shows a lost wake of a waiting main thread: it would sleep out its timeout
# per block and fall behind single.
if want two && ((n >= 2)); then
  for freq in 3 1000 "$twoStep"; do
    h=$lines
    if [[ $freq == "$twoStep" ]]; then h=$twoLines; fi
    pair "${onTwo[@]}" "$q" 80 "$h" "$freq" -- "${single[@]}" "$q" 80 "$h" "$freq"
    label="\`freq\` $freq, 2 processors"
    if [[ $freq == "$twoStep" ]]; then label+=" ($h lines; a lost wake of the main thread shows here)"; fi
    w=$(wallRatio)
    p=$(pairedRatio a b 2)
    row "$label" "$(secs a), processor $(cpu a)" "single $(secs b), processor $(cpu b)" \
      "wall $w x, processor $p x" "wall ≤ 0.6 x, processor ≤ 1.15 x" "$(verdict "$w" 0.6 "$p" 1.15)"
  done
elif want two; then skip "2 processors" "one processor in the mask"; fi

if want three && ((n >= 3)); then
  pair "${onThree[@]}" "$q" 80 "$lines" 3 -- "${single[@]}" "$q" 80 "$lines" 3
  w=$(wallRatio)
  row "\`freq\` 3, 3 processors" "$(secs a), processor $(cpu a)" "single $(secs b), processor $(cpu b)" \
    "wall $w x" "wall ≤ 0.45 x" "$(verdict "$w" 0.45)"
elif want three; then skip "3 processors" "fewer than 3 processors in the mask"; fi

if want all; then
  rec=$(recording 80 "$lines")
  fresh a b r
  for _ in $(seq "$runs"); do
    sample a "$q" 80 "$lines" 3
    sample b "${single[@]}" "$q" 80 "$lines" 3
    replayed lines "$rec" 80 >>"$work/r"
  done
  t=$(pairedRatio r a)
  p=$(pairedRatio a b 2)
  row "\`freq\` 3, all $n processors" "$(rate "$bytes" "$(median a)"): $(secs a), processor $(cpu a)" \
    "line replay $(rate "$bytes" "$(median r)"): $(secs r); single processor $(cpu b)" \
    "throughput $t x the replay's, processor $p x single" "throughput ≥ 1.0 x, processor ≤ 1.6 x" \
    "$(verdict 1.0 "$t" "$p" 1.6)"
fi

if want twostep; then
  for freq in "$twoStep" "$twoStepWide"; do
    pair "$q" 80 "$twoLines" "$freq" -- "${single[@]}" "$q" 80 "$twoLines" "$freq"
    w=$(wallRatio)
    row "\`freq\` $freq (two steps, $twoLines lines), all $n processors" "$(secs a), processor $(cpu a)" \
      "single $(secs b)" "wall $w x" "wall ≤ 0.25 x" "$(verdict "$w" 0.25)"
  done
fi

if want pipe && ((n >= 3)); then
  rec=$(recording 80 "$lines")
  for freq in 3 1000; do
    fresh a r
    for _ in $(seq "$runs"); do
      sample a intoPipe 80 "$lines" "$freq"
      replayed lines "$rec" 80 env >>"$work/r"
    done
    w=$(pairedRatio a r)
    row "\`freq\` $freq into a pipe read by \`wc -c\`, all $n processors" "$(secs a)" \
      "line replay $(secs r)" "$w x the replay" "≤ 1.05 x" "$(verdict "$w" 1.05)"
  done
elif want pipe; then skip "into a pipe, 3 or more processors" "fewer than 3 processors in the mask"; fi

if want pipe2 && ((n >= 2)); then
  rec=$(recording 80 "$lines")
  fresh a r
  for _ in $(seq "$runs"); do
    sample a "${onTwo[@]}" sh -c "$toWc" "$q" 80 "$lines" 3
    replayed lines "$rec" 80 "${onTwo[@]}" >>"$work/r"
  done
  w=$(pairedRatio a r)
  row "\`freq\` 3 into a pipe, both sides on the same 2 processors" "$(secs a)" "line replay $(secs r)" \
    "$w x the replay" "≤ 1.3 x" "$(verdict "$w" 1.3)"
elif want pipe2; then skip "into a pipe on 2 processors" "one processor in the mask"; fi

# One processor's worth of CPU quota with every processor in the mask; the
# single run in the same group. Throttled periods are counted per variant.
if want quota; then
  if (($(id -u) != 0)); then
    skip "one processor's CPU quota, all processors in the mask" "not run as root"
  else
    makeQuotaGroup
    if [[ -z $group ]]; then
      skip "one processor's CPU quota, all processors in the mask" "no cgroup CPU controller to make a group in"
    else
      fresh a b ta tb
      for _ in $(seq "$runs"); do
        before=$(throttled)
        sample a inGroup "$q" 80 "$lines" 3
        echo "$before $(throttled)" >>"$work/ta"
        before=$(throttled)
        sample b inGroup "${single[@]}" "$q" 80 "$lines" 3
        echo "$before $(throttled)" >>"$work/tb"
      done
      periods() { awk '{ t += $3 - $1; p += $4 - $2 } END { printf "%d of %d periods throttled", t, p }' "$work/$1"; }
      w=$(wallRatio)
      row "one processor's CPU quota ($groupKind), all $n processors in the mask" \
        "$(secs a), $(periods ta)" "single in the same group $(secs b), $(periods tb)" "wall $w x" \
        "wall ≤ 1.05 x" "$(verdict "$w" 1.05)"
      rmdir "$group"
      group=
    fi
  fi
fi

# The sizes given that are below the mask's, then the mask's own.
masksOf() {
  local m
  for m in "$@"; do if ((m < n)); then echo "$m"; fi; done
  echo "$n"
}
# Busy loops, one a processor, pinned with taskset.
busyOn() {
  for c in "$@"; do
    taskset -c "$c" bash -c 'while :; do :; done' &
    busy+=("$!")
  done
}
# Masks of 2, 3, 5 and all processors with every processor but the first
# busy; single runs on the free one.
if want loaded && ((n >= 2)); then
  for m in $(masksOf 2 3 5); do
    maskOf=$(IFS=,; echo "${cpus[*]:0:m}")
    busyOn "${cpus[@]:1:m-1}"
    pair taskset -c "$maskOf" "$q" 80 "$lines" 3 -- "${single[@]}" "$q" 80 "$lines" 3
    stopBusy
    w=$(wallRatio)
    row "$((m - 1)) of $m processors busy (the first $m of the mask)" "$(secs a), processor $(cpu a)" \
      "single on the free one $(secs b)" "wall $w x" "wall ≤ 1.05 x" "$(verdict "$w" 1.05)"
  done
elif want loaded; then skip "every processor but one busy" "one processor in the mask"; fi

# Half the processors of the mask busy (the upper half); single runs on a
# free one.
if want half && ((n >= 4)); then
  busyOn "${cpus[@]:n-n/2}"
  pair "$q" 80 "$lines" 3 -- "${single[@]}" "$q" 80 "$lines" 3
  stopBusy
  w=$(wallRatio)
  row "$((n / 2)) of the $n processors of the mask busy" "$(secs a), processor $(cpu a)" \
    "single on a free one $(secs b)" "wall $w x" "wall ≤ 0.8 x" "$(verdict "$w" 0.8)"
elif want half; then skip "half the processors busy" "fewer than 4 processors in the mask"; fi

# Every thread of the run confined to the first processor 20 ms after its
# start (taskset -a), against a run started there.
if want narrowed && ((n >= 2)); then
  narrowedRun() {
    "$q" 80 "$lines" 3 >/dev/null &
    local pid=$!
    sleep 0.02
    taskset -a -p -c "${cpus[0]}" "$pid" >/dev/null
    wait "$pid"
  }
  pair narrowedRun -- "${single[@]}" "$q" 80 "$lines" 3
  w=$(wallRatio)
  row "mask narrowed to processor ${cpus[0]} for every thread 20 ms into the run" "$(secs a)" \
    "started there $(secs b)" "wall $w x" "wall ≤ 1.05 x" "$(verdict "$w" 1.05)"
elif want narrowed; then skip "mask narrowed mid-run" "one processor in the mask"; fi

# Two runs at once on the same processors, against one alone on half of
# them; the figure is the later of the two to end. Two runs at once, each
# confined to its own half, show what the machine gives two runs (memory,
# caches, a host's cores shared) with no processor shared.
if want tworuns && ((n >= 4)); then
  for m in $(masksOf 4); do
    maskOf=$(IFS=,; echo "${cpus[*]:0:m}")
    halfOf=$(IFS=,; echo "${cpus[*]:0:m/2}")
    otherHalf=$(IFS=,; echo "${cpus[*]:m/2:m/2}")
    twoAtOnce() {
      taskset -c "$1" "$q" 80 "$lines" 3 >/dev/null &
      taskset -c "$2" "$q" 80 "$lines" 3 >/dev/null
      wait
    }
    fresh a b c
    for _ in $(seq "$runs"); do
      sample a twoAtOnce "$maskOf" "$maskOf"
      sample b taskset -c "$halfOf" "$q" 80 "$lines" 3
      sample c twoAtOnce "$halfOf" "$otherHalf"
    done
    w=$(wallRatio)
    row "two runs at once on the first $m processors of the mask (the later to end)" "$(secs a)" \
      "one alone on the first $((m / 2)) $(secs b); two at once, each on its own half, $(secs c): $(pairedRatio c b) x" \
      "wall $w x" "wall ≤ 1.1 x" "$(verdict "$w" 1.1)"
  done
elif want tworuns; then skip "two runs at once" "fewer than 4 processors in the mask"; fi

# 300000 lines, 24 MB: each sample is 10 runs, each figure per run.
if want short; then
  tenOf() { for _ in 1 2 3 4 5 6 7 8 9 10; do "$@" >/dev/null; done; }
  perRun() { awk '{ printf "%.4f %.4f\n", $1 / 10, $2 / 10 }' "$work/$1" >"$work/$1.1" && mv "$work/$1.1" "$work/$1"; }
  pair tenOf "$q" 80 300000 3 -- tenOf "${single[@]}" "$q" 80 300000 3
  perRun a
  perRun b
  w=$(wallRatio)
  row "300000 lines (24 MB), all $n processors" "$(secs a)" "single $(secs b)" "wall $w x" \
    "wall ≤ 0.8 x" "$(verdict "$w" 0.8)"
fi

if want one; then
  fresh s3 s1000 s1 s2
  for _ in $(seq "$runs"); do
    sample s3 "${single[@]}" "$q" 80 "$lines" 3
    sample s1000 "${single[@]}" "$q" 80 "$lines" 1000
    sample s1 "${single[@]}" "$q" 80 "$lines" 1
    sample s2 "${single[@]}" "$q" 80 "$twoLines" "$twoStep"
  done
  row "one processor, \`freq\` 3, 1000, 1 (no draws), $twoStep (two steps)" \
    "$(rate "$bytes" "$(median s3)"), $(rate "$bytes" "$(median s1000)"), $(rate "$bytes" "$(median s1)"), $(rate "$twoBytes" "$(median s2)")" \
    "" "" "as today" ""
fi

# 200 processes a sample each.
if want startup; then
  small() { for _ in $(seq 200); do "$@" >/dev/null; done; }
  pair small "$q" 80 24 3 -- small /bin/true
  row "\`quarnel 80 24 3 > /dev/null\`, 200 runs" "$(secs a)" "\`/bin/true\` $(secs b)" \
    "$(wallRatio) x" "as today" ""
fi

# The first line holds the conversion and the first draw; the next 100 lines
# one draw each.
if want bigfreq; then
  big=$(printf '7%.0s' $(seq 100000))
  pair "$q" 2 1 "$big" -- "$q" 2 101 "$big"
  row "width 2, \`freq\` of 100000 digits" "first line $(secs a)" \
    "$(awk -v a="$(median a)" -v b="$(median b)" 'BEGIN { printf "%.0f", 100 / (b - a) }') draws/s after it" \
    "" "as today" ""
fi

if want narrow && ((n >= 2)); then
  for shape in "0 2000000000" "1 1000000000"; do
    read -r width height <<<"$shape"
    rec=$(recording "$width" "$height")
    fresh a r
    for _ in $(seq "$runs"); do
      sample a "${onTwo[@]}" sh -c "$toWc" "$q" "$width" "$height" 3
      replayed writes "$rec" "$width" "${onTwo[@]}" >>"$work/r"
    done
    row "width $width, $height lines into a pipe, both sides on 2 processors" "$(secs a)" \
      "the writes alone $(secs r)" "$(pairedRatio a r) x the writes" \
      "as today" ""
    rm -f "$rec"
  done
elif want narrow; then skip "widths 0 and 1 into a pipe" "one processor in the mask"; fi

if want memory; then
  peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
  row "peak memory, 100000 and 10000000 lines" "$(peak "$q" 80 100000 3) KiB and $(peak "$q" 80 10000000 3) KiB" \
    "" "" "flat in height" ""
  row "peak memory, one line of width 100000000" "$(peak "$q" 100000000 1 3) KiB" "the line: 97657 KiB" \
    "" "as today" ""
fi

echo
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg); time the host took from this machine's processors during the rows (steal): $(stolen "$stealAtStart") s"
