#!/usr/bin/env bash
# glyphster-fnt is built from the core library alone: none of the editor's
# commands, the kits' drawing or the emulated machine is linked into it.
set -euo pipefail
program=$1
symbols=$(nm -C "$program")
found=0
for name in editor_main MainLoopPass InitHelp LoadPictureCommand LoadFontCommand SaveFontCommand cur_fonts \
            ManualCutter AutoWidthCutter GetFile x_set_mode x_printf SetModeX LoadPCX 'vga::' 'keys::' \
            'machine::' 'host::'; do
  if grep -qF -- "$name" <<< "$symbols"; then
    echo "glyphster-fnt links $name"
    found=1
  fi
done
[ "$found" = 0 ] && echo "glyphster-fnt links the core library only"
exit "$found"
