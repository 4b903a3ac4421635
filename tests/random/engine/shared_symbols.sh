#!/bin/sh
# Fails when an object defines a symbol of ours that the linker may merge
# with another unit's: weak or unique symbols (nm's W, V, u, v) and COMDAT
# groups. For the unit compiled for wider instructions, such a symbol could
# be chosen for callers that run without them.
#
#   shared_symbols.sh NM READELF OBJECT...
set -eu
nm=$1
readelf=$2
shift 2
status=0
for object in "$@"; do
  [ -f "$object" ] || { echo "no object $object" >&2; exit 1; }
  shared=$("$nm" -C --defined-only "$object" | awk '$2 ~ /^[WVuv]$/' | grep 'quarnel::' || true)
  groups=$("$readelf" -gW "$object" | grep -i 'comdat' | grep 'quarnel' || true)
  if [ -n "$shared$groups" ]; then
    echo "$object defines symbols other units could share:" >&2
    printf '%s\n%s\n' "$shared" "$groups" >&2
    status=1
  fi
done
exit $status
