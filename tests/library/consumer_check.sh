#!/usr/bin/env bash
# Builds the README's example (examples/seeded_grid) as a project outside the
# tree would, against an installed libquarnel, twice: with CMake's
# find_package and with pkg-config; or, with PREFIX "subproject", once, with
# this source tree taken in by FetchContent. Each build must make, for a
# logged seed, the grid that the program writes with its clocks pinned to
# that seed, and must run with a seed of its own from the clocks.
#   consumer_check.sh PREFIX PROGRAM PIN_CLOCKS_LIBRARY [BUILD_DIR]
# PREFIX is where the library is installed (/usr for the Debian package);
# with BUILD_DIR, that tree's library is installed there first, and PREFIX
# "-" stands for a temporary one.
set -euo pipefail
prefix=$1 program=$2 pin=$3 build=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
example=$(cd "$here/../../examples/seeded_grid" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "consumer_check: $*" >&2
  exit 1
}

# The README shows the example as it is, but for its first comment line.
# shellcheck disable=SC2016 # the backquotes are the README's fences
readme=$(sed -n '/^```cpp$/,/^```$/p' "$example/../../README.md" | sed '1d;$d')
[[ $readme == "$(sed 1d "$example/seeded_grid.cpp")" ]] || fail "the README's example is not $example"

# The clocks give the seed seconds · 12345 + processor time in picoseconds.
seed=13582500000000
expected=$(PIN_CLOCK_SECONDS=1100000000 PIN_CLOCK_USER_MICROS=1000 PIN_CLOCK_SYSTEM_MICROS=2000 \
  LD_PRELOAD=$pin "$program" 16 4 3)
[[ ${#expected} -eq 67 ]] || fail "the program's pinned grid: $expected"

check() {
  local how=$1 exe=$2 out log
  out=$("$exe" "$seed" 2>"$work/log") || fail "$how: status $? for seed $seed"
  log=$(<"$work/log")
  [[ $log == "grid seed $seed" ]] || fail "$how: logged '$log'"
  [[ $out == "$expected" ]] || fail "$how: the grid of seed $seed is not the program's"
  "$exe" >/dev/null 2>"$work/log" || fail "$how: status $? for a seed from the clocks"
  [[ $(<"$work/log") =~ ^grid\ seed\ [0-9]+$ ]] || fail "$how: logged '$(<"$work/log")'"
  echo "consumer_check: $how: the grid of seed $seed is the program's"
}

# As a subproject it builds the library alone, in its own build folder, with
# no install rules.
if [[ $prefix == subproject ]]; then
  tree=$(cd "$here/../.." && pwd)
  sub=$work/sub
  cmake -S "$here/subproject" -B "$sub" -G Ninja -DQUARNEL_SOURCE_DIR="$tree" >/dev/null ||
    fail "FetchContent of $tree"
  cmake --build "$sub" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" >/dev/null || fail "the build with quarnel as a subproject"
  check "FetchContent" "$sub/seeded_grid"
  [[ -f $sub/_deps/quarnel-build/libquarnel.a ]] || fail "subproject: no libquarnel.a in its own build folder"
  [[ ! -e $sub/_deps/quarnel-build/quarnel ]] || fail "subproject: the program was built"
  [[ ! -e $sub/libquarnel.a ]] || fail "subproject: libquarnel.a in the parent's build folder"
  DESTDIR=$work/staged cmake --install "$sub" --prefix /usr >/dev/null
  [[ ! -e $work/staged ]] || fail "subproject: installs $(cd "$work/staged" && find . -type f)"
  exit 0
fi

[[ $prefix != - ]] || prefix=$work/prefix
if [[ -n $build ]]; then
  cmake --install "$build" --prefix "$prefix" --component dev >/dev/null
fi

cmake -S "$example" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null ||
  fail "find_package(quarnel) in $prefix"
cmake --build "$work/cmake" >/dev/null || fail "the CMake build"
check "find_package" "$work/cmake/seeded_grid"

# The library's folder is lib, or lib/<multiarch> where the build was told so.
multiarch=$("${CXX:-c++}" -print-multiarch)
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig:$prefix/lib/$multiarch/pkgconfig${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}
flags=$(pkg-config --cflags --libs quarnel) || fail "pkg-config finds no quarnel in $prefix"
# shellcheck disable=SC2086 # the flags are words
"${CXX:-c++}" -std=c++20 -O2 "$example/seeded_grid.cpp" -o "$work/pc" $flags ||
  fail "the pkg-config build"
check "pkg-config" "$work/pc"
