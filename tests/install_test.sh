#!/usr/bin/env bash
# Installs into a scratch prefix and runs the installed program from another
# folder: it must find its UI font and the example pictures must be there.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" > "$scratch/install.log"
for f in bin/glyphster share/glyphster/smalthin.fnt share/glyphster/examples/alphabet.pcx share/glyphster/examples/alphabet.png \
         share/glyphster/examples/cut-alphabet.script share/applications/glyphster.desktop; do
  [ -e "$scratch/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
printf 'key Right\nkey Esc\n' > s.txt
"$scratch/prefix/bin/glyphster" --headless --script s.txt
# Moved prefixes work too: the font is found beside the program's share folder.
mv "$scratch/prefix" "$scratch/moved"
"$scratch/moved/bin/glyphster" --headless --script s.txt
echo "installed program runs from another folder"
