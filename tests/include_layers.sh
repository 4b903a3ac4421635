#!/bin/sh
# Fails when a folder of src includes one above it: each may include only
# the folders listed for it (its own among them). The generator of lines
# (grid) includes neither product, and neither product includes the other.
#
#   include_layers.sh SRC
set -eu
src=$1
status=0
check() {
  folder=$1
  shift
  allowed=$*
  found=$(find "$src/$folder" -type f \( -name '*.hpp' -o -name '*.cpp' \) \
    -exec grep -H '^#include "[a-z_]*/' {} + | sed 's|^\([^:]*\):#include "\([a-z_]*\)/.*|\1 \2|' || true)
  while read -r file used; do
    [ -n "$file" ] || continue
    case " $allowed " in
    *" $used "*) ;;
    *)
      echo "$file includes $used/" >&2
      status=1
      ;;
    esac
  done <<EOF2
$found
EOF2
}
check base base
check args base args
check io base io
check random base io random
check grid base args io random grid
check frame base args io random grid frame
check library base args io random grid library quarnel
[ "$status" -eq 0 ] && echo "include_layers: every folder includes only those below it"
exit "$status"
