#!/usr/bin/python3
"""What the programs say of themselves and what is installed beside them
agree: --version and the build's version; the options, commands and formats
of every --help and the manual pages; the pages render without a warning;
the bash completion offers what the pages list; the desktop entry and the
software-centre data validate; the icon is there at every size.

The lists are read from --help, so an option added to a program fails this
test until its page documents it (and the completion, which reads --help
too, is checked against the page).

Usage: installed_docs_test.py BUILD_DIR SOURCE_DIR VERSION [TEST_CLASS]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = SOURCE = VERSION = ""
PROGRAMS = ("glyphster", "glyphster-fnt")
PAGES = ("glyphster.1", "glyphster-fnt.1", "glyphster-fnt.5")
# An option: a dash or two and a letter, not inside a word ("colour-0").
OPTION = re.compile(r"(?<![\w-])(--?[a-zA-Z][\w-]*)")


def run(argv, **kw):
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="200", **kw.pop("env", {}))
    return subprocess.run(argv, capture_output=True, text=True, env=env, **kw)


def program(name):
    return os.path.join(BUILD, name)


def help_lists(text):
    """The blocks of a help text that list names: {"Commands": {...}}."""
    lists, heading = {}, None
    for line in text.splitlines():
        m = re.fullmatch(r"([A-Z][a-z ]*):", line)
        if m:
            heading = m.group(1)
            continue
        if not line.strip():
            heading = None
        elif heading:
            m = re.match(r"  ([a-z0-9][\w-]*)  ", line)
            if m:
                lists.setdefault(heading, set()).add(m.group(1))
    return lists


def program_help(name):
    """Every help text of a program: the top one and each command's."""
    top = run([program(name), "--help"])
    assert top.returncode == 0, top.stderr
    texts = {None: top.stdout}
    for command in sorted(help_lists(top.stdout).get("Commands", ())):
        r = run([program(name), command, "--help"])
        assert r.returncode == 0, f"{name} {command} --help: {r.stderr}"
        texts[command] = r.stdout
    return texts


class Page:
    """A rendered manual page: per section and subsection, the options its
    tagged paragraphs define and the names its other tags and subsections
    list (commands, formats)."""

    def __init__(self, path):
        r = run(["man", "--warnings", "-l", path])
        self.status, self.warnings = r.returncode, r.stderr
        self.text = re.sub(r".\x08", "", r.stdout)
        self.options = {}  # (section, subsection) -> options
        self.names = {}  # section -> names
        lines = self.text.splitlines()
        section = subsection = None
        for i, line in enumerate(lines):
            following = lines[i + 1] if i + 1 < len(lines) else ""
            indent = len(line) - len(line.lstrip(" "))
            if line and indent == 0:
                section, subsection = line.strip(), None
            elif indent == 3:
                subsection = line.strip()
                self.names.setdefault(section, set()).add(subsection)
            elif indent == 7 and following.startswith(" " * 11) and not following.startswith(" " * 12):
                tag = line.strip()
                if tag.startswith("-"):
                    self.options.setdefault((section, subsection), set()).update(OPTION.findall(tag))
                elif re.fullmatch(r"[a-z0-9][\w-]*", tag):
                    self.names.setdefault(section, set()).add(tag)

    def all_options(self):
        return set().union(*self.options.values()) if self.options else set()


def page(name):
    return Page(os.path.join(BUILD, "man", name))


class Version(unittest.TestCase):
    def test_programs_print_the_builds_version(self):
        for name in PROGRAMS:
            with self.subTest(name):
                r = run([program(name), "--version"])
                self.assertEqual((r.returncode, r.stdout, r.stderr), (0, f"{name} {VERSION}\n", ""))

    def test_pages_metainfo_and_changelog_name_it(self):
        for name in PAGES:
            with self.subTest(name):
                self.assertIn(f"glyphster {VERSION}", page(name).text.splitlines()[-1])
        with open(os.path.join(BUILD, "org.example.glyphster.metainfo.xml"), encoding="utf-8") as f:
            first = re.search(r'<release version="([^"]+)"', f.read())
        self.assertEqual(first.group(1), VERSION, "the metainfo's first release")
        with open(os.path.join(SOURCE, "packaging", "changelog"), encoding="utf-8") as f:
            self.assertRegex(f.readline(), rf"^glyphster \({re.escape(VERSION)}\) ", "packaging/changelog")


class Pages(unittest.TestCase):
    def test_pages_render_without_warnings(self):
        for name in PAGES:
            with self.subTest(name):
                p = page(name)
                self.assertEqual((p.status, p.warnings), (0, ""))
                self.assertIn("NAME", p.text)

    def test_help_and_page_list_the_same_options_and_names(self):
        for name in PROGRAMS:
            with self.subTest(name):
                texts = program_help(name)
                p = page(name + ".1")
                in_help = set().union(*(OPTION.findall(t) for t in texts.values()))
                in_page = p.all_options()
                self.assertEqual(sorted(in_help - in_page), [], f"in {name}'s --help but not in {name}(1)")
                self.assertEqual(sorted(in_page - in_help), [], f"in {name}(1) but not in {name}'s --help")
                for command, text in texts.items():
                    if command is None:
                        continue
                    for option in OPTION.findall(text):
                        if option in ("-h", "--help"):
                            continue
                        self.assertIn(option, p.options.get(("COMMANDS", command), set()),
                                      f"{name} {command} --help names {option}; {name}(1)'s {command} does not")
                for text in texts.values():
                    for heading, names in help_lists(text).items():
                        self.assertEqual(p.names.get(heading.upper(), set()), names,
                                         f"{name}'s --help lists {heading}; {name}(1)'s {heading.upper()} differs")


COMPLETE = r"""
. /usr/share/bash-completion/bash_completion
. "$1/completion/$2"
complete -p "$2" > /dev/null || { echo "no completion for $2" >&2; exit 1; }
shift 2
COMP_WORDS=("$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
f=$(complete -p "$1" | sed 's/.*-F \([^ ]*\) .*/\1/')
"$f" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
printf '%s\n' "${COMPREPLY[@]}"
"""


class Completion(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        for f in ("a.fnt", "b.pcx", "C.PCX", "d.png", "e.txt"):
            open(os.path.join(self.dir, f), "w").close()
        os.mkdir(os.path.join(self.dir, "sub"))

    def tearDown(self):
        shutil.rmtree(self.dir)

    def complete(self, *words):
        r = run(["bash", "-c", COMPLETE, "complete", SOURCE, words[0], *words], cwd=self.dir,
                env={"PATH": BUILD + os.pathsep + os.environ["PATH"]})
        self.assertEqual(r.returncode, 0, r.stderr)
        return {w for w in r.stdout.splitlines() if w}

    def test_scripts_are_valid_bash(self):
        for name in PROGRAMS:
            with self.subTest(name):
                r = run(["bash", "-n", os.path.join(SOURCE, "completion", name)])
                self.assertEqual((r.returncode, r.stderr), (0, ""))

    def test_offers_what_the_pages_list(self):
        fnt, editor = page("glyphster-fnt.1"), page("glyphster.1")
        longs = lambda options: {o for o in options if o.startswith("--")}
        cases = [
            (("glyphster", "-"), longs(editor.options[("OPTIONS", None)])),
            (("glyphster-fnt", ""), fnt.names["COMMANDS"]),
            (("glyphster-fnt", "-"), longs(fnt.options[("OPTIONS", None)])),
            (("glyphster-fnt", "export", "a.fnt", "--format", ""), fnt.names["FORMATS"]),
        ]
        for command in sorted(fnt.names["COMMANDS"]):
            cases.append((("glyphster-fnt", command, "-"), fnt.options.get(("COMMANDS", command), set()) | {"--help"}))
        for words, expected in cases:
            with self.subTest(" ".join(words)):
                self.assertTrue(expected)
                self.assertEqual(self.complete(*words), expected)

    def test_offers_files_by_extension(self):
        cases = [
            (("glyphster", ""), {"a.fnt", "b.pcx", "C.PCX", "d.png", "sub"}),
            (("glyphster", "--script", ""), {"a.fnt", "b.pcx", "C.PCX", "d.png", "e.txt", "sub"}),
            (("glyphster-fnt", "info", ""), {"a.fnt", "sub"}),
            (("glyphster-fnt", "cut", ""), {"b.pcx", "C.PCX", "d.png", "sub"}),
            (("glyphster-fnt", "cut", "b.pcx", "-o", ""), {"a.fnt", "sub"}),
            (("glyphster-fnt", "cut", "b.pcx", "--into", ""), {"a.fnt", "sub"}),
            (("glyphster-fnt", "export", ""), {"a.fnt", "sub"}),
            (("glyphster-fnt", "export", "a.fnt", "-o", ""), {"a.fnt", "b.pcx", "C.PCX", "d.png", "e.txt", "sub"}),
            (("glyphster-fnt", "export", "a.fnt", "--palette", ""), {"b.pcx", "C.PCX", "d.png", "sub"}),
            # An option's value, read from --help as taking one: no file, and
            # not taken for the input.
            (("glyphster-fnt", "export", "a.fnt", "--spacing", ""), set()),
            (("glyphster-fnt", "export", "--spacing", "2", ""), {"a.fnt", "sub"}),
            # The input is given: nothing more to offer but options.
            (("glyphster-fnt", "info", "a.fnt", ""), set()),
        ]
        for words, expected in cases:
            with self.subTest(" ".join(words)):
                self.assertEqual(self.complete(*words), expected)


class Desktop(unittest.TestCase):
    def test_desktop_entry_validates_silently(self):
        r = run(["desktop-file-validate", os.path.join(SOURCE, "desktop", "glyphster.desktop")])
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, "", ""))

    def test_metainfo_validates_without_warnings(self):
        r = run(["appstreamcli", "validate", "--no-net", os.path.join(BUILD, "org.example.glyphster.metainfo.xml")])
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertNotRegex(r.stdout, r"(?m)^[EW]:")

    def test_metainfo_shows_the_readmes_screenshots(self):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            shown = set(re.findall(r"\(docs/(\w+\.png)\)", f.read()))
        with open(os.path.join(BUILD, "org.example.glyphster.metainfo.xml"), encoding="utf-8") as f:
            listed = set(re.findall(r"/(\w+\.png)</image>", f.read()))
        self.assertTrue(shown)
        self.assertEqual(listed, shown)

    def test_icon_at_every_size(self):
        from PIL import Image
        for size in (16, 32, 48, 64, 128, 256):
            with self.subTest(size):
                with Image.open(os.path.join(BUILD, "icons", "hicolor", f"{size}x{size}", "apps", "glyphster.png")) as im:
                    self.assertEqual((im.format, im.size, im.mode), ("PNG", (size, size), "RGBA"))
                    # Drawn in whole source pixels: every 16th of the side one colour.
                    step = size // 16
                    pixels = im.load()
                    for y in range(size):
                        for x in range(size):
                            if pixels[x, y] != pixels[x - x % step, y - y % step]:
                                self.fail(f"pixel ({x}, {y}) is not its source pixel's colour")


class Licence(unittest.TestCase):
    """MIT: the LICENSE file, the package's machine-readable copyright (Expat,
    Debian's name for it) with the same text, and the software-centre data."""

    def read(self, *path):
        with open(os.path.join(*path), encoding="utf-8") as f:
            return f.read()

    def test_copyright_is_machine_readable_and_expat(self):
        import debian.copyright
        with open(os.path.join(SOURCE, "packaging", "copyright"), encoding="utf-8") as f:
            c = debian.copyright.Copyright(f, strict=True)
        self.assertEqual(c.header.upstream_name, "glyphster")
        files = list(c.all_files_paragraphs())
        self.assertTrue(files)
        for p in files:
            self.assertEqual(p.license.synopsis, "Expat", p.files)
        (expat,) = [p for p in c.all_license_paragraphs() if p.license.synopsis == "Expat"]
        words = lambda text: " ".join(text.replace("\n.\n", " ").split())
        licence = self.read(SOURCE, "LICENSE")
        self.assertIn(words(expat.license.text), words(licence))
        self.assertTrue(licence.startswith("MIT License"))

    def test_metainfo_names_the_project_licence(self):
        text = self.read(BUILD, "org.example.glyphster.metainfo.xml")
        self.assertRegex(text, r"<project_license>MIT</project_license>")


if __name__ == "__main__":
    BUILD, SOURCE = (os.path.abspath(p) for p in sys.argv[1:3])
    VERSION = sys.argv[3]
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], verbosity=2)
