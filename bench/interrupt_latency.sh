#!/usr/bin/env bash
# How long quarnel takes to end after SIGINT, measured from outside: starts
# the program with the given arguments (output to /dev/null), sends SIGINT
# DELAY seconds later and prints the time from the signal to the end of the
# process, the exit status and what it wrote on standard error.
#
#   bench/interrupt_latency.sh PROGRAM DELAY ARG...
#
# Needs bash 5 (EPOCHREALTIME). The figure includes bash's own reaping, well
# below a millisecond.
set -uo pipefail

program=$1
delay=$2
shift 2
err=$(mktemp "${TMPDIR:-/tmp}/quarnel-latency.XXXXXX")
trap 'rm -f "$err"' EXIT

started=$EPOCHREALTIME
"$program" "$@" >/dev/null 2>"$err" &
pid=$!
sleep "$delay"
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"
  status=$?
  ended=$EPOCHREALTIME
  printf 'ended before the signal, after %.3f s: status %d, stderr %q\n' \
    "$(awk -v a="$started" -v b="$ended" 'BEGIN { print b - a }')" "$status" "$(cat "$err")"
  exit 0
fi
sent=$EPOCHREALTIME
kill -INT "$pid"
wait "$pid"
status=$?
ended=$EPOCHREALTIME
printf 'ended %.1f ms after SIGINT: status %d, stderr %q\n' \
  "$(awk -v a="$sent" -v b="$ended" 'BEGIN { print (b - a) * 1000 }')" "$status" "$(cat "$err")"
