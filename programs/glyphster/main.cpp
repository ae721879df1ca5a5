// Program entry: reads the options, sets up the machine's host, runs the editor.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "core/console.h"
#include "core/escape.h"
#include "core/memory_use.h"
#include "core/number.h"
#include "core/test_hooks.h"
#include "editor/editor.h"
#include "editor/reports.h"
#include "files/files.h"
#include "platform/machine/datafiles.h"
#include "platform/host/headless_host.h"
#include "platform/machine/host.h"
#include "platform/machine/run_inputs.h"
#include "platform/host/recorder.h"
#include "platform/host/script.h"
#include "platform/host/script_file.h"
#if GLYPHSTER_WINDOW
#include "platform/host/window_host.h"
#elif GLYPHSTER_WEB
#include "platform/host/web_host.h"
#endif

#ifndef GLYPHSTER_DATADIR
#define GLYPHSTER_DATADIR ""
#endif

namespace {
constexpr const char* kUsage =
    "usage: glyphster [--scale N] [--fullscreen] [--record FILE] [PICTURE | FONT.fnt]\n"
    "       glyphster --headless --script FILE [PICTURE | FONT.fnt]\n";

// The default scale of 3 and the exit statuses 1 and 2 repeat what main does: change them
// together.
constexpr const char* kHelp =
    "glyphster: cut bitmap fonts out of PNG and PCX pictures.\n"
    "\n"
    "A picture (PCX or PNG) or a font file named on the command line, any path,\n"
    "is loaded at start-up as F2 or F3 would load it; what it is, is told by\n"
    "its first bytes. The F2, F3 and F4 prompts take at most 8 characters.\n"
    "\n"
    "Options:\n"
    "  --scale N        zoom the 320 x 240 screen by N in the window (default 3)\n"
    "  --fullscreen     start in fullscreen (Alt+Enter toggles)\n"
    "  --record FILE    write the session as a headless script to FILE\n"
    "  --headless       run without a window, driven by a script\n"
    "  --script FILE    the script for --headless (- reads standard input)\n"
    "  -h, --help       show this help\n"
    "  --version        show the program's version\n"
    "\n"
    "Exit status: 0 after Esc or closing the window, 1 when the program cannot\n"
    "run (no display, no UI font, out of memory, a file on the command line\n"
    "that cannot be loaded) or loses its display, 2 for bad options or a bad\n"
    "script, 3 when a script ends while the program waits for a key, 4 when a\n"
    "headless run that ends with Esc had an F2, F3 or F4 that did not load or\n"
    "save (each told on stderr as it happens).\n";

// One line on stderr; names from the command line in it are shown escaped.
void say(const std::string& line) {
  core::print_terminal_text(stderr, line);
  std::fputc('\n', stderr);
}

// Being noreturn, it lets the checks in main carry on as if they had passed. std::exit skips the
// destructors of main's locals.
[[noreturn]] void usage_error(const std::string& message) {
  say("glyphster: " + message);
  std::fputs(kUsage, stderr);
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  core::hooks::program_starting();

  // Memory running out inside the standard library ends the program as the
  // heap kit's blocks do.
  core::end_on_out_of_memory(core::OutOfMemory, "working memory");
  const core::MemoryUse start_up("start-up");
  bool headless = false, fullscreen = false;
  std::string script_path, record_path, start_file;
  int scale = 3;
  // An empty start_file means that none was given, so an empty name is turned away before it can
  // be stored. The same name given twice is refused too.
  auto add_file = [&start_file](const std::string& path) {
    if (path.empty()) usage_error("an empty file name names no file");
    if (!start_file.empty()) usage_error("one file at a time: '" + start_file + "' and '" + path + "'");
    start_file = path;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument and moves i past it, so the loop does not read it again as an
    // option. An empty value counts as missing, which lets an empty script_path or record_path
    // mean "not given" later on. A leading dash is accepted: --script - works, and --script
    // --headless takes --headless as the file name.
    auto value = [&](const char* what) -> std::string {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') usage_error(a + " needs " + what);
      return argv[++i];
    };
    // Acts at once, so what follows is not looked at: --help --scale 0 prints the help and gives
    // 0, while --scale 0 --help ends with 2.
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--version") {
      std::puts("glyphster " GLYPHSTER_VERSION);
      return 0;
    } else if (a == "--headless") {
      headless = true;
    } else if (a == "--script") {
      script_path = value("a file");
    } else if (a == "--scale") {
      const std::string v = value("a number");
      // No result means either text that is no number or a number outside 1 to 16, so the cast to
      // int below always fits.
      const std::optional<long> n = core::parse_number(v, 1, 16, core::NumberForm::kLooseDecimal);
      if (!n) usage_error("--scale takes a whole number from 1 to 16");
      scale = static_cast<int>(*n);
    } else if (a == "--fullscreen") {
      fullscreen = true;
    } else if (a == "--record") {
      record_path = value("a file");
    } else if (a == "--") {
      // Everything after -- is a file name, so one that starts with a dash can be given: --
      // -a.pcx. This runs i up to argc, which ends the outer loop as well.
      for (++i; i < argc; ++i) add_file(argv[i]);
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone - is too short for this test and goes on to add_file as a name.
      usage_error("unknown option '" + a + "'");
    } else {
      add_file(a);
    }
  }
  // Checked after the loop so that the order of options does not matter: --script FILE --headless
  // is as good as the reverse.
  if (headless && script_path.empty()) usage_error("--headless needs --script FILE");
  if (!headless && !script_path.empty()) usage_error("--script goes with --headless");
  if (headless && (!record_path.empty() || fullscreen)) usage_error("--record and --fullscreen need the window");

  machine::set_program_location(argv[0], GLYPHSTER_DATADIR);
  // The file is read once the command line and the script are known good,
  // before a window opens: one that cannot be loaded ends the program there.
  auto read_start_file = [&start_file] {
    std::string why;
    if (!start_file.empty() && !ReadStartFile(start_file.c_str(), &why)) {
      say("glyphster: " + start_file + ": " + why);
      std::exit(1);
    }
    if (!start_file.empty()) machine::note_input(start_file.c_str(), "the file named on the command line");
  };

  if (headless) {
    std::string error;
    // Opened before the start file is read, so a bad script gives status 2 even when the file is
    // bad too.
    std::unique_ptr<host::ScriptSource> script = host::open_script_file(script_path, &error);
    if (!script) {
      say(error);
      return 2;
    }
    read_start_file();
    // From here to the end of the block this name is the host, not the flag. The script is handed
    // over and must not be used afterwards.
    host::HeadlessHost* headless = host::make_headless_host(std::move(script));
    machine::set_host(headless);
    SetEditorReports(headless);
  } else {
    std::string why;
    // Asked before the start file is read: a refused record path ends with status 2, as a bad
    // option does.
    if (!record_path.empty() && !host::may_record_to(record_path, &why)) {
      say("glyphster: " + why);
      return 2;
    }
#if GLYPHSTER_WINDOW
    read_start_file();
    host::WindowOptions options;
    options.scale = scale;
    options.fullscreen = fullscreen;
    options.record_path = record_path;
    options.start_file = start_file;
    std::string error;
    machine::Host* host = host::open_window_host(options, &error);
    if (!host) {
      say("glyphster: " + error + "; use --headless --script FILE to run without a window");
      return 1;
    }
    machine::set_host(host);
#elif GLYPHSTER_WEB
    // In a page: the page is the window, its folder the current folder.
    (void)scale;
    read_start_file();
    host::WebOptions options;
    options.record_path = record_path;
    options.start_file = start_file;
    host::WebHost* web = host::open_web_host(options);
    machine::set_host(web);
    SetEditorReports(web);
#else
    (void)scale;
    // A file that cannot be loaded is still told by its own line; the status is 1 either way.
    read_start_file();
    std::fprintf(stderr, "glyphster: built without a window; use --headless --script FILE\n");
    return 1;
#endif
  }
  const core::MemoryUse editing("working memory");
  // Each path that gets here has set a host. When the editor returns, main ends without a return
  // statement, which gives status 0.
  editor_main();
}
