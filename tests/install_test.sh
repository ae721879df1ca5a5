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
for f in bin/glyphster bin/glyphster-fnt share/glyphster/smalthin.fnt share/glyphster/examples/alphabet.pcx share/glyphster/examples/alphabet.png share/glyphster/examples/alphabet-grid.png \
         share/glyphster/examples/cut-alphabet.script share/applications/glyphster.desktop \
         share/metainfo/org.example.glyphster.metainfo.xml share/mime/packages/glyphster.xml \
         share/man/man1/glyphster.1 share/man/man1/glyphster-fnt.1 share/man/man5/glyphster-fnt.5 \
         share/bash-completion/completions/glyphster share/bash-completion/completions/glyphster-fnt \
         share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/glyphster.png; do
  [ -e "$scratch/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
# The font file's media type, by its signature whatever the name, and
# glyphster offered for it, as a file manager asks the installed prefix.
for tool in gio update-mime-database xdg-mime; do
  command -v "$tool" > /dev/null || { echo "needs $tool (make test installs it)"; exit 1; }
done
export XDG_DATA_HOME="$scratch/home" XDG_DATA_DIRS="$scratch/prefix/share:/usr/share"
printf 'GSX' > font.fnt && head -c 1280 /dev/zero >> font.fnt && cp font.fnt saved-without-extension
for f in font.fnt saved-without-extension; do
  type=$(gio info -a standard::content-type "$f" | sed -n 's/^ *standard::content-type: //p')
  [ "$type" = application/x-glyphster-font ] || { echo "$f is $type, not application/x-glyphster-font"; exit 1; }
done
# The program for the type, from the desktop database the install made
# (xdg-mime reads it as desktops do; gio's answer also depends on the
# session it finds).
offered=$(xdg-mime query default application/x-glyphster-font 2>&1)
[ "$offered" = glyphster.desktop ] || {
  echo "glyphster is not offered for application/x-glyphster-font: '$offered'"
  cat "$scratch/prefix/share/applications/mimeinfo.cache"
  exit 1
}
printf 'key Right\nkey Esc\n' > s.txt
"$scratch/prefix/bin/glyphster" --headless --script s.txt
# Moved prefixes work too: the font is found beside the program's share folder.
mv "$scratch/prefix" "$scratch/moved"
"$scratch/moved/bin/glyphster" --headless --script s.txt
echo "installed program runs from another folder"
