#!/usr/bin/env bash
# The symbols libquarnel.a shows a program that links it: of its own, the
# public interface alone; no operator new or delete of its own; no signal
# handler installed and no GMP memory functions set; no ending of the process
# and no write to a descriptor.
#   interface_symbols.sh ARCHIVE
set -euo pipefail
archive=$1
fail() {
  echo "interface_symbols: $*" >&2
  exit 1
}

defined=$(nm -C --defined-only -g "$archive" | sed -n 's/^[0-9a-f]* [A-Za-z] //p')
[[ -n $defined ]] || fail "$archive defines nothing"
public='^((typeinfo|typeinfo name|vtable) for )?quarnel::(Grid|GridOptions|State|Error|Stopped|clockSeed)\b'
ours=$(grep 'quarnel' <<<"$defined" || true)
stray=$(grep -Ev "$public" <<<"$ours" || true)
[[ -z $stray ]] || fail "internal symbols visible: $stray"
grep -q '^quarnel::Grid::take' <<<"$ours" || fail "the interface is missing: $ours"
! grep -E '^operator (new|delete)' <<<"$defined" || fail "defines operator new or delete"

undefined=$(nm -u "$archive" | awk '{print $2}')
for call in sigaction signal mp_set_memory_functions _exit _Exit exit abort write writev; do
  ! grep -qx "$call" <<<"$undefined" || fail "calls $call"
done
echo "interface_symbols: $archive shows its interface alone"
