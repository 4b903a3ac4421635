#!/usr/bin/env bash
# The Makefile from outside:
#  - each target installs the packages of the purposes it builds and runs
#    (make -n), and .ci/run those of every purpose;
#  - a build tree is configured again, afresh, when the flags or the
#    compilers named in the environment differ from the ones it was
#    configured with (with a stand-in for cmake);
#  - make install PREFIX=... DESTDIR=... puts the program and its manual page
#    under DESTDIR/PREFIX and nowhere else (this build's own, for real).
#
#   makefile_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail

src=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# The make of a user who gives only what is on the command line.
mk() {
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u CMAKE_FLAGS -u BUILD -u PREFIX -u DESTDIR -u CC -u CXX \
    ${compiler:+CC="$compiler"} make --no-print-directory -C "$src" "$@"
}
verdict() {
  if [[ -z $2 ]]; then
    echo "passed: $1"
  else
    failed=1
    printf 'FAILED: %s\n%s\n' "$1" "$2"
  fi
}

# The purposes each target installs, as README and setup/debian-packages
# state them.
wrong=
while read -r target purposes; do
  got=$(mk -n "$target" | sed -n 's|^setup/install-missing ||p' | tr '\n' ' ')
  [[ ${got% } == "$purposes" ]] || wrong+="  make $target installs '${got% }', not '$purposes'"$'\n'
done <<'TABLE'
release program
install program
check program tests bench
sanitize program tests
tsan program tests
bench program bench
package program tests package
format format
lint lint
TABLE
all=$(sed -n 's/^\([a-z]*\):.*/\1/p' "$src/setup/debian-packages" | sort | tr '\n' ' ')
ci=$(sed -n 's|^step setup/install-missing ||p' "$src/.ci/run" | tr ' ' '\n' | sort | tr '\n' ' ')
[[ $ci == "$all" ]] || wrong+="  .ci/run installs: $ci; not every purpose: $all"$'\n'
verdict "each target installs its purposes" "$wrong"

# A cmake that notes its configure calls, one argument a line, and makes the
# tree's build.ninja; it fails them while $work/refuse exists. Beside it a
# dpkg-query that has every package installed.
mkdir "$work/bin"
cat >"$work/bin/cmake" <<STAND_IN
#!/bin/sh
[ "\$1" = --build ] && exit 0
[ -e $work/refuse ] && exit 1
printf '%s\n' "\$@" >>$work/configured
while [ \$# -gt 0 ]; do
  [ "\$1" = -B ] && mkdir -p "\$2" && : >"\$2/build.ninja"
  shift
done
STAND_IN
cat >"$work/bin/dpkg-query" <<'STAND_IN'
#!/bin/sh
shift 2
for p; do echo "$p ii "; done
STAND_IN
chmod +x "$work/bin/cmake" "$work/bin/dpkg-query"

# configures WHAT FLAGS [- | ARG...]: make release with CMAKE_FLAGS=FLAGS
# (and CC=$compiler in the environment when set) into a tree of its own must
# configure it with the ARGs after the target's own, or not at all (-).
wrong=
compiler=
configures() {
  local what=$1 flags=$2
  shift 2
  rm -f "$work/configured"
  if ! PATH="$work/bin:$PATH" mk release BUILD="$work/tree" CMAKE_FLAGS="$flags" >"$work/log" 2>&1; then
    wrong+="  $what: make failed: $(<"$work/log")"$'\n'
    return
  fi
  local got=-
  [[ -f $work/configured ]] && got=$(<"$work/configured")
  local want=-
  [[ ${1:-} == - ]] || want=$(printf '%s\n' --fresh -S . -B "$work/tree" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@")
  [[ $got == "$want" ]] || wrong+="  $what: configured with"$'\n'"$got"$'\n'"  instead of"$'\n'"$want"$'\n'
}
configures "the first make" ""
configures "the same again" "" -
configures "a flag given" "-DQUARNEL_BENCH=ON" "-DQUARNEL_BENCH=ON"
configures "the same again" "-DQUARNEL_BENCH=ON" -
configures "the flag taken away" ""
compiler=clang
configures "a compiler given in CC" ""
configures "the same again" "" -
compiler=
configures "the compiler taken away" ""
# One word with a space in it, as the shell reads it.
configures "a quoted flag" '"-DCPACK_PACKAGE_CONTACT=A B <a@b.example>"' "-DCPACK_PACKAGE_CONTACT=A B <a@b.example>"
configures "the same again" '"-DCPACK_PACKAGE_CONTACT=A B <a@b.example>"' -
: >"$work/refuse"
PATH="$work/bin:$PATH" mk release BUILD="$work/tree" CMAKE_FLAGS=-DX=1 >/dev/null 2>&1 &&
  wrong+="  make went on after a failed configuration"$'\n'
rm "$work/refuse"
configures "after a failed configuration" "-DX=1" "-DX=1"
verdict "a changed flag configures the tree afresh" "$wrong"

# Installed from this build (the release build is not remade: -o): all of it
# under DESTDIR/PREFIX, nothing at PREFIX itself.
wrong=
prefix=$work/prefix
stage=$work/stage
if ! mk -o release install BUILD="$build" PREFIX="$prefix" DESTDIR="$stage" >"$work/log" 2>&1; then
  wrong="  make install failed: $(<"$work/log")"
else
  files=$(cd "$stage" && find . -type f | sort)
  expected=$(printf '.%s\n' "$prefix/bin/quarnel" "$prefix/include/quarnel/quarnel.hpp" \
    "$prefix/lib/cmake/quarnel/quarnelConfig.cmake" \
    "$prefix/lib/cmake/quarnel/quarnelConfigVersion.cmake" "$prefix/lib/libquarnel.a" \
    "$prefix/lib/pkgconfig/quarnel.pc" "$prefix/share/man/man1/quarnel.1")
  [[ $files == "$expected" ]] || wrong+="  installed:"$'\n'"$files"$'\n'"  instead of:"$'\n'"$expected"$'\n'
  [[ -x $stage$prefix/bin/quarnel ]] || wrong+="  the program is not executable"$'\n'
  [[ ! -e $prefix ]] || wrong+="  $prefix itself holds: $(find "$prefix")"$'\n'
fi
verdict "make install PREFIX=... DESTDIR=... installs under DESTDIR/PREFIX alone" "$wrong"

exit "$failed"
