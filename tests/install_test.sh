#!/usr/bin/env bash
# Installs into a scratch prefix and runs the installed program from another
# folder: it must find its UI font, and the example pictures, the manual
# pages, the icons, the desktop and software-centre data and the completion
# must be there.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" > "$scratch/install.log"
for f in bin/glyphster bin/glyphster-fnt share/glyphster/smalthin.fnt share/glyphster/examples/alphabet.pcx share/glyphster/examples/alphabet.png \
         share/glyphster/examples/cut-alphabet.script share/applications/glyphster.desktop \
         share/metainfo/org.example.glyphster.metainfo.xml \
         share/man/man1/glyphster.1 share/man/man1/glyphster-fnt.1 share/man/man5/glyphster-fnt.5 \
         share/bash-completion/completions/glyphster share/bash-completion/completions/glyphster-fnt \
         share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/glyphster.png; do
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
