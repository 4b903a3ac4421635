#!/usr/bin/env bash
# libquarnel.a made again over an earlier one (cmake/archive.cmake) holds
# exactly its one object, and a program linked against it gets the new code,
# not the earlier archive's.
#   archive_rebuild.sh ARCHIVE_SCRIPT CC LINKER OBJCOPY READELF AR
set -euo pipefail
script=$1 cc=$2 linker=$3 objcopy=$4 readelf=$5 ar=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "archive_rebuild: $*" >&2
  exit 1
}

# The value, and an internal function of the library's (hidden, in namespace
# quarnel as mangled) that the archive makes local.
cat >"$work/value.c" <<'C'
__attribute__((visibility("hidden"))) int _ZN7quarnel8internalEv(void) { return VALUE; }
int archived_value(void) { return _ZN7quarnel8internalEv(); }
C
echo 'int archived_value(void); int main(void) { return archived_value(); }' >"$work/main.c"
echo "$work/value.o" >"$work/objects"
for value in 1 2; do
  "$cc" -c -fPIC -DVALUE=$value -o "$work/value.o" "$work/value.c"
  cmake -DLINKER="$linker" -DOBJCOPY="$objcopy" -DREADELF="$readelf" -DAR="$ar" \
    -DOUTPUT="$work/libquarnel.a" -DOBJECTS="$work/objects" -P "$script"
done
members=$("$ar" t "$work/libquarnel.a")
[[ $members == quarnel.o ]] || fail "the archive made again holds: $members"
"$cc" -o "$work/main" "$work/main.c" "$work/libquarnel.a"
status=0
"$work/main" || status=$?
((status == 2)) || fail "a program linked against the archive made again runs version $status, not 2"
echo "archive_rebuild: the archive made again holds the new object alone"
