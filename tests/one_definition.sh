#!/bin/sh
# Fails when a symbol of ours is defined, not as an inline or template that
# the linker merges, in more than one of the objects that the program and
# the library are made of: then which definition a product runs would be
# chosen by what its link takes in.
#
#   one_definition.sh NM OBJECT_LIST
#
# OBJECT_LIST is a file that names one object a line.
set -eu
nm=$1
list=$2
[ -s "$list" ] || { echo "no objects in $list" >&2; exit 1; }
while IFS= read -r object; do
  [ -f "$object" ] || { echo "no object $object" >&2; exit 1; }
  "$nm" --defined-only "$object" | awk -v o="$object" '$2 ~ /^[TDBR]$/ { print $3 "\t" o }'
done <"$list" | grep 'quarnel' | sort -u >"$list.symbols"
twice=$(cut -f1 "$list.symbols" | uniq -d)
if [ -n "$twice" ]; then
  echo "defined in more than one object:" >&2
  printf '%s\n' "$twice" | while IFS= read -r symbol; do
    grep -F "$symbol	" "$list.symbols" >&2
  done
  exit 1
fi
echo "one_definition: $(wc -l <"$list.symbols") symbols of ours, each defined once"
