#!/usr/bin/env bash
# setup/install-missing with stand-ins for dpkg-query, apt-get, sudo and id on
# a PATH that holds nothing else but the few tools the script uses: who
# installs what, and what the one who cannot is told.
#
#   install_missing_test.sh SOURCE_DIR
set -euo pipefail

src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program=$(sed -n 's/^program:[[:space:]]*//p' "$src/setup/debian-packages")
tests=$(sed -n 's/^tests:[[:space:]]*//p' "$src/setup/debian-packages")
[[ -n $program && -n $tests ]] || {
  echo "no purposes program and tests in $src/setup/debian-packages" >&2
  exit 1
}
failed=0

# stand_in NAME BODY: a small sh script on the test's PATH.
stand_in() {
  printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1"
  chmod +x "$work/bin/$1"
}

# A PATH of the tools the script needs and the stand-ins:
#   machine UID INSTALLED SUDO [APT]
# UID is what id -u says; INSTALLED the packages dpkg-query knows, each as
# NAME:STATUS (ii installed, rc removed); SUDO is none (no sudo), yes (sudo
# without a password) or password (sudo -n refuses); APT is ok or fails.
# apt-get and sudo note each call in $work/calls.
machine() {
  local uid=$1 installed=$2 sudo=$3 apt=${4:-ok} tool
  rm -rf "${work:?}/bin"
  mkdir "$work/bin"
  for tool in bash dirname sed awk grep; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
  stand_in id "[ \"\$1\" = -u ] && echo $uid"
  # As dpkg-query -W -f='\${Package} \${db:Status-Abbrev}\n' does: a line for
  # each package it knows, an error and status 1 for any it does not.
  stand_in dpkg-query "shift 2; status=0
for p in \"\$@\"; do
  case \" $installed \" in
  *\" \$p:\"*) s=\$(echo \" $installed \" | sed \"s/.* \$p:\\([a-z]*\\) .*/\\1/\"); echo \"\$p \$s \" ;;
  *) echo \"dpkg-query: no packages found matching \$p\" >&2; status=1 ;;
  esac
done
exit \$status"
  stand_in apt-get "echo \"apt-get \$*\" >>$work/calls; [ $apt = ok ] || [ \"\$1\" != install ]"
  case $sudo in
  yes) stand_in sudo "echo \"sudo \$*\" >>$work/calls" ;;
  password) stand_in sudo "echo \"sudo \$*\" >>$work/calls; [ \"\$1\" != -n ]" ;;
  esac
}

# expect CASE STATUS CALLS MESSAGE PURPOSE...: runs the script, without a
# terminal, on the PATH of the last machine; it must end with STATUS, make
# exactly the CALLS (lines), and print MESSAGE (a line of standard error;
# empty: nothing at all).
expect() {
  local name=$1 status=$2 calls=$3 message=$4 got=0
  shift 4
  rm -f "$work/calls"
  env -i PATH="$work/bin" "$src/setup/install-missing" "$@" </dev/null >"$work/out" 2>"$work/err" || got=$?
  local made=
  [[ -f $work/calls ]] && made=$(<"$work/calls")
  local wrong=()
  ((got == status)) || wrong+=("status $got, not $status")
  [[ $made == "$calls" ]] || wrong+=("calls:"$'\n'"$made"$'\n'"instead of:"$'\n'"$calls")
  [[ ! -s $work/out ]] || wrong+=("standard output: $(<"$work/out")")
  if [[ -z $message ]]; then
    [[ ! -s $work/err ]] || wrong+=("standard error: $(<"$work/err")")
  elif ! grep -qxF -- "$message" "$work/err"; then
    wrong+=("standard error:"$'\n'"$(<"$work/err")"$'\n'"without the line:"$'\n'"$message")
  fi
  if ((${#wrong[@]})); then
    failed=1
    echo "FAILED: $name"
    printf '  %s\n' "${wrong[@]}"
  else
    echo "passed: $name"
  fi
}

# The packages of LIST but NAME, each as installed.
all_but() {
  local p out=
  for p in $2; do [[ $p == "$1" ]] || out+=" $p:ii"; done
  echo "$out"
}
install="apt-get install -y --no-install-recommends"
me="quarnel setup"

machine 1000 "$(all_but - "$program")" none
expect "a user without sudo, everything there: nothing done, nothing said" 0 "" "" program

# "cmake" holds "make": only the whole name counts.
machine 0 "$(all_but make "$program")" none
expect "root, cmake there and make not: make installed directly" 0 \
  "apt-get update -qq"$'\n'"$install make" "$me: installing make" program

# A removed package whose configuration files remain is known but missing.
machine 1000 "make:rc" yes
expect "a user with sudo, nothing there: everything installed through sudo" 0 \
  "sudo -n true"$'\n'"sudo apt-get update -qq"$'\n'"sudo $install $program $tests" \
  "$me: installing $program $tests (with sudo)" program tests

machine 1000 "" password
expect "a user whose sudo asks a password, without a terminal: told the command" 1 \
  "sudo -n true" "  $install $program" program

machine 1000 "" none
expect "a user without sudo, packages missing: told the command" 1 "" "  $install $program" program

machine 0 "" none fails
expect "root, the install fails: told the command" 1 \
  "apt-get update -qq"$'\n'"$install $program" "  $install $program" program

rm "$work/bin/dpkg-query"
expect "no dpkg-query, not Debian: nothing done, nothing said" 0 "" "" program tests

expect "an unknown purpose: refused" 2 "" "$me: no purpose 'nonesuch' in $src/setup/debian-packages" \
  program nonesuch

exit "$failed"
