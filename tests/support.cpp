/*
 * Puts the emulated screen into a known state and reads it back, keeps files in per-test scratch
 * folders, and runs programs as child processes. A typical end-to-end test makes a folder with
 * ScratchDir, fills it with WriteFile, starts the program there through RunProgram, which hands
 * over to RunArgv, and decodes the picture it left with ReadShot. File and decoding failures are
 * thrown as std::runtime_error, while a child that could not be started shows up as exit status
 * 127.
 */
#include "tests/support.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "LIBRARY/XLIB/xlib.h"
#include "LIBRARY/XLIB/xtext.h"
#include "platform/machine/host.h"
#include "platform/machine/keyboard.h"
#include "core/png_picture.h"
#include "platform/machine/vga.h"

namespace testing_support {

namespace fs = std::filesystem;

void SetUpScreen(bool with_font) {
  machine::set_host(nullptr);
  machine::keyboard_clear();
  x_set_mode(1, 320);
  x_set_splitscreen(ScrnPhysicalHeight - 38);
  x_set_doublebuffer(240);
  x_text_init();
  if (with_font) {
    // Static, so the file is read once per process and the registered pointer stays valid after
    // this call returns.
    static std::string image = ReadFile(GLYPHSTER_UI_FONT_PATH);
    image.resize(4100);
    x_register_userfont(reinterpret_cast<const unsigned char*>(image.data()));
    x_set_font(USER_FONT);
  }
  x_set_rgb(255, 255, 255, 255);
}

std::uint8_t ScreenPixel(int px, int py) {
  static std::vector<std::uint8_t> frame;
  frame.resize(static_cast<std::size_t>(vga::width() * vga::height()));
  vga::scan_out(frame.data());
  // Row by row from the top left: in a frame 320 wide, (5, 2) is index 2 * 320 + 5 = 645. Nothing
  // checks the range, so px and py must lie inside the frame.
  return frame[static_cast<std::size_t>(py * vga::width() + px)];
}

std::string ScratchDir(const std::string& name) {
  // Inside a folder named after the running test: ctest runs the tests side
  // by side, each in a process of its own, and two tests that chose the same
  // name would remove each other's files while they are in use.
  fs::path dir = fs::path(GLYPHSTER_TEST_TMP);
  if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
    dir /= std::string(test->test_suite_name()) + "." + test->name();
  dir /= name;
  // Asking for the same name twice in one test empties the first folder.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  // An empty file sets failbit on s here, but s.str() still returns an empty string.
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

RunResult RunProgram(const std::string& dir, const std::string& script, const std::vector<std::string>& extra,
                     const std::string& program, const std::vector<std::string>& env) {
  std::vector<std::string> args{program.empty() ? std::string(GLYPHSTER_BINARY) : program};
  // An empty script with extra arguments leaves out the headless options; with neither, an empty
  // script is still written and run headless.
  if (!script.empty() || extra.empty()) {
    WriteFile(dir + "/script.txt", script);
    args.insert(args.end(), {"--headless", "--script", "script.txt"});
  }
  args.insert(args.end(), extra.begin(), extra.end());
  return RunArgv(dir, std::move(args), env);
}

RunResult RunArgv(const std::string& dir, std::vector<std::string> args, const std::vector<std::string>& env,
                  long max_file_bytes) {
  // The child opens these after its chdir and the parent from its own folder, so dir should be
  // absolute.
  const std::string out_path = dir + "/.stdout", err_path = dir + "/.stderr";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    for (const std::string& e : env) {
      const std::size_t eq = e.find('=');
      setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    if (max_file_bytes >= 0) {
      // An ignored signal stays ignored across execv, so a write past the limit fails with EFBIG
      // instead of killing the program. The limit also covers the captured stdout and stderr.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit lim{static_cast<rlim_t>(max_file_bytes), static_cast<rlim_t>(max_file_bytes)};
      if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(127);
    }
    std::FILE* o = std::freopen(out_path.c_str(), "w", stdout);
    std::FILE* e = std::freopen(err_path.c_str(), "w", stderr);
    std::FILE* i = std::freopen("/dev/null", "r", stdin);
    if (!o || !e || !i) _exit(127);
    std::vector<char*> argv;
    // These pointers lead into args, which must not change before execv.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // _exit skips the exit handlers and stdio buffers copied from the test process.
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  RunResult r;
  // Death by a signal gives -1, which no exit status (0 to 255) can equal.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = ReadFile(out_path);
  r.err = ReadFile(err_path);
  return r;
}

Shot ReadShot(const std::string& path) {
  const std::string file = ReadFile(path);
  // A shot is an 8-bit indexed PNG: bit depth and colour type in its header.
  if (file.size() < 26 || file[24] != 8 || file[25] != 3) throw std::runtime_error(path + " is not an 8-bit indexed PNG");
  PngPicture picture;
  const PngResult r = DecodePNG(reinterpret_cast<const unsigned char*>(file.data()), file.size(), PngLimits{4096, 4096, 1u << 24},
                                &picture);
  if (r.status != PngStatus::kOk) throw std::runtime_error("cannot read " + path + ": " + r.reason);
  Shot s;
  s.width = static_cast<int>(picture.width);
  s.height = static_cast<int>(picture.height);
  s.pixels.assign(picture.pixels.begin(), picture.pixels.end());
  // 256 colours of 3 bytes each.
  s.palette.assign(reinterpret_cast<const char*>(picture.palette8), 768);
  return s;
}

}  // namespace testing_support
