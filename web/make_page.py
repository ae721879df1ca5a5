#!/usr/bin/env python3
"""Writes the page: OUT/index.html, which loads glyphster.js (and
glyphster-fnt.js when an export is asked for), and OUT/glyphster.html, the
same page with both programs, their WebAssembly inside, in the one file, so
that it opens from file:// too.

usage: make_page.py SOURCE_DIR EDITOR_SINGLE_JS FNT_SINGLE_JS FORMATS_JSON OUT

FORMATS_JSON is glyphster-fnt's table of export formats, which the page's
script gets in place of its /*FORMATS*/ (the buttons need no glyphster-fnt
until one is pressed).
"""
import os
import sys


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def write(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def inline(code):
    # A script's text ends at the first "</script"; the programs' code never
    # needs one, but a string in it may.
    return "<script>\n" + code.replace("</script", "<\\/script") + "\n</script>"


def main():
    source, editor, fnt, formats, out = sys.argv[1:6]
    template = read(os.path.join(source, "index.html")).replace("/*STYLE*/", read(os.path.join(source, "page.css")))
    page_js = read(os.path.join(source, "page.js")).replace("/*FORMATS*/[]", read(formats).strip())
    served = '<script src="glyphster.js"></script>\n' + inline(page_js)
    single = inline(read(editor)) + "\n" + inline(read(fnt)) + "\n" + inline(page_js)
    os.makedirs(out, exist_ok=True)
    # The served page asks for the editor's WebAssembly at once, while its
    # script is still being read.
    preload = '<link rel="preload" href="glyphster.wasm" as="fetch" type="application/wasm" crossorigin>'
    write(os.path.join(out, "index.html"), template.replace("<!--SCRIPTS-->", served).replace("<!--PRELOAD-->", preload))
    write(os.path.join(out, "glyphster.html"), template.replace("<!--SCRIPTS-->", single).replace("<!--PRELOAD-->", ""))


if __name__ == "__main__":
    main()
