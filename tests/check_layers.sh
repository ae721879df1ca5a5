#!/usr/bin/env bash
# Nothing includes upwards: each folder's files include only their own
# layer's headers and those of the layers below; and no source file declares
# another's names by hand.
#   core  <  platform/machine  <  the kits  <  the editor  <  the editor program
#                              <  the hosts  <  the editor program
# The hosts sit beside the editor: neither includes the other, but a host
# implements the editor's reports (editor/reports.h, which includes nothing).
# glyphster-fnt (tools/fnt) is built from core alone.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
allowed() {  # folder -> the include prefixes its files may use
  case $1 in
    core) echo "core/" ;;
    platform/machine) echo "core/ platform/machine/" ;;
    LIBRARY/XLIB|GAMEDEV) echo "core/ platform/machine/ LIBRARY/XLIB/ GAMEDEV/" ;;
    editor|glyphs|files) echo "core/ platform/machine/ LIBRARY/XLIB/ GAMEDEV/ editor/ glyphs/ files/" ;;
    platform/host) echo "core/ platform/machine/ platform/host/ editor/reports.h" ;;
    programs/glyphster) echo "core/ platform/machine/ LIBRARY/XLIB/ GAMEDEV/ editor/ glyphs/ files/ platform/host/" ;;
    tools/fnt) echo "core/ tools/fnt/" ;;
  esac
}
bad=0
for folder in core platform/machine LIBRARY/XLIB GAMEDEV editor glyphs files platform/host programs/glyphster tools/fnt; do
  prefixes=$(allowed "$folder")
  while IFS=: read -r file line include; do
    ok=0
    for p in $prefixes; do [[ $include == "$p"* ]] && ok=1; done
    if [ "$ok" = 0 ]; then
      echo "$file:$line includes $include, above its layer"
      bad=1
    fi
  done < <(grep -Hn '^#include "' "$folder"/*.cpp "$folder"/*.h 2>/dev/null | sed -E 's/:#include "([^"]+)".*/:\1/')
done
# What one file takes from another is declared in a header, never by hand.
while IFS= read -r hit; do
  echo "$hit: an extern declaration outside a header"
  bad=1
done < <(grep -Hn '^[[:space:]]*extern [^"]' core/*.cpp platform/*/*.cpp LIBRARY/XLIB/*.cpp GAMEDEV/*.cpp editor/*.cpp \
           glyphs/*.cpp files/*.cpp programs/glyphster/*.cpp tools/fnt/*.cpp || true)
[ "$bad" = 0 ] && echo "no include reaches above its layer, no extern outside a header"
exit "$bad"
