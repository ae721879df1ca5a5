// Memory running out at any allocation of a whole session, not only in the
// heap kit's blocks: a preloaded library makes the Nth malloc of the process
// fail, for every N the session reaches, in both programs. Each run either
// goes through as a whole (the failure was one the C library or the program
// can do without) or ends with one "out of memory (WHAT)" line and status 1,
// every block released and the display in text mode; files saved before the
// failure are whole, and nothing is half written.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/faults.h"
#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/fonts.h"
#include "tests/support/pcx.h"
#include "tests/support/png.h"
#include "tests/support/run.h"
#include "tools/fnt/formats.h"
#include "tools/fnt/importers.h"

namespace {

using namespace test_support;

// One session: the files it starts from, how to run it, the files it may
// leave (each whole as in a run without failures, or as it was).
struct Plan {
  std::string name;
  std::map<std::string, std::string> files;
  std::vector<std::string> argv;  // empty: the editor with script.txt
  std::string program_name;       // as its lines start
  bool exit_report;               // the editor's: blocks and display
};

bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

// The files of a session, each with the same time in every run: the font
// exports carry the font file's time.
std::string Prepare(const Plan& s, const std::string& dir) {
  static const auto fixed = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  for (const auto& [name, bytes] : s.files) {
    WriteFile(dir + "/" + name, bytes);
    std::filesystem::last_write_time(dir + "/" + name, fixed);
  }
  return dir;
}

// The line of a clean end for want of memory, "whole" for a run that went
// through, else "BAD: " and what went wrong.
std::string Ending(const Plan& s, const RunResult& r, const std::string& dir,
                   const std::map<std::string, std::string>& whole) {
  std::string lines = r.err;
  if (s.exit_report) {
    if (lines.size() < std::string(kCleanReport).size() ||
        lines.compare(lines.size() - std::string(kCleanReport).size(), std::string::npos, kCleanReport) != 0)
      return "BAD: no clean exit report, status " + std::to_string(r.status) + ": " + r.err;
    lines.erase(lines.size() - std::string(kCleanReport).size());
  }
  // Every file is as the whole run left it or as it was before, and a
  // folder the run made for its files is gone when they are not there.
  for (const std::string& name : Listing(dir)) {
    if (name == ".stdout" || name == ".stderr" || name == ".count") continue;
    if (std::filesystem::is_directory(dir + "/" + name)) {
      if (r.status != 0 && !s.files.count(name) && std::filesystem::is_empty(dir + "/" + name))
        return "BAD: the folder " + name + " was made and left empty";
      continue;
    }
    const std::string now = ReadFile(dir + "/" + name);
    const auto before = s.files.find(name);
    const auto after = whole.find(name);
    if ((before == s.files.end() || before->second != now) && (after == whole.end() || after->second != now))
      return "BAD: a file changed but not whole: " + name;
  }
  if (r.status == 0 && lines.empty()) {
    for (const auto& [name, bytes] : whole)
      if (ReadFile(dir + "/" + name) != bytes) return "BAD: status 0 without " + name + " as a whole run makes it";
    return "whole";
  }
  // "out of memory (WHAT)", glyphster-fnt's "out of memory reading FILE", or
  // a script's shot: "script line N: cannot write FILE: out of memory (png)".
  const std::string head = s.program_name + ": ";
  const std::size_t said = lines.find("out of memory");
  if (r.status == 1 && lines.rfind(head, 0) == 0 && lines.find('\n') == lines.size() - 1 && said != std::string::npos)
    return said == head.size() ? lines.substr(said, lines.size() - said - 1) : lines.substr(head.size(), lines.size() - head.size() - 1);
  return "BAD: status " + std::to_string(r.status) + ": " + r.err;
}

// Runs the session once whole, then once for each allocation failing;
// returns how the runs ended, how often.
std::map<std::string, int> Sweep(const Plan& s) {
  const std::string shim = std::string("LD_PRELOAD=") + GLYPHSTER_MALLOC_SHIM;
  const std::string full = Prepare(s, ScratchDir("malloc_sweep_" + s.name + "_whole"));
  const RunResult first = RunSession({full, {shim, "GLYPHSTER_TEST_COUNT_MALLOC=" + full + "/.count"}, s.argv});
  EXPECT_EQ(first.status, 0) << s.name << ": " << first.err;
  const long total = std::stol("0" + ReadFile(full + "/.count"));
  std::map<std::string, std::string> whole;
  for (const std::string& name : Listing(full))
    if (name[0] != '.' && (!s.files.count(name) || s.files.at(name) != ReadFile(full + "/" + name)))
      whole[name] = ReadFile(full + "/" + name);

  std::map<std::string, int> endings;
  constexpr long kBatch = 96;
  for (long from = 1; from <= total; from += kBatch) {
    std::vector<Session> jobs;
    for (long n = from; n < from + kBatch && n <= total; ++n) {
      const std::string dir = Prepare(s, ScratchDir("malloc_sweep_" + s.name + "/" + std::to_string(n - from)));
      jobs.push_back({dir, {shim, "GLYPHSTER_TEST_FAIL_MALLOC=" + std::to_string(n)}, s.argv});
    }
    const std::vector<RunResult> results = RunSessions(jobs);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      const std::string how = Ending(s, results[i], jobs[i].dir, whole);
      ++endings[how];
      const bool sound = how.rfind("BAD: ", 0) != 0;
      EXPECT_TRUE(sound) << s.name << ", malloc " << from + static_cast<long>(i) << " of " << total << " failing: " << how;
    }
  }
  std::string summary;
  for (const auto& [how, count] : endings) summary += "\n  " + std::to_string(count) + " " + how;
  std::printf("%s: %ld allocations, each failed once:%s\n", s.name.c_str(), total, summary.c_str());
  return endings;
}

class MallocSweep : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Sanitized()) GTEST_SKIP() << "the sanitizers' runtime must come first, before a preloaded library";
  }
};

TEST_F(MallocSweep, EditorSessionEndsCleanlyAtEveryAllocation) {
  Plan s;
  s.name = "editor";
  s.program_name = "glyphster";
  s.exit_report = true;
  s.files = {{"pic.pcx", EncodePcx(Pattern(60, 40, 7))},
             {"set.fnt", SessionFont().FileBytes()},
             {"script.txt",
              "mouse 40 40\n"
              "key F7\ntype a\nkey Enter\n"
              "key F4\ntype y\ntype keep\nkey Enter\n"
              "key F2\ntype pic\nkey Enter\n"
              "key F3\ntype set\nkey Enter\n"
              "key F5\nkey Esc\n"
              "key F7\ntype b\nkey Enter\n"
              "wait 1\nshot s.png\n"
              "key F4\ntype y\ntype out\nkey Enter\n"
              "key Esc\n"}};
  const std::map<std::string, int> endings = Sweep(s);
  EXPECT_GT(endings.size(), 1u);
}

// The file named on the command line is read before the display opens and
// shown once the editor has started: memory running out while it is shown
// must free it once (it once went to the exit handler as well, status 134).
TEST_F(MallocSweep, StartFileSessionsEndCleanlyAtEveryAllocation) {
  std::vector<std::uint16_t> rgb;
  for (int i = 0; i < 30 * 20; ++i)
    for (int c = 0; c < 3; ++c) rgb.push_back(static_cast<std::uint16_t>(i % 5 == 0 ? 40 * c + 60 : 0));
  const struct {
    const char* name;
    std::string bytes;
  } starts[] = {
      {"start.pcx", EncodePcx(Pattern(60, 40, 7))},
      {"start.png", WritePng(Spec(30, 20, 2, 8, rgb))},
      {"start.fnt", SessionFont().FileBytes()},
  };
  for (const auto& start : starts) {
    Plan s;
    s.name = std::string("start_") + start.name;
    s.program_name = "glyphster";
    s.exit_report = true;
    s.files = {{start.name, start.bytes}, {"script.txt", "key F5\nkey Esc\nkey Esc\n"}};
    s.argv = {kTestbed, "--headless", "--script", "script.txt", start.name};
    Sweep(s);
  }
}

TEST_F(MallocSweep, FontToolCommandsEndCleanlyAtEveryAllocation) {
  const std::string font = SampleFont().FileBytes();
  std::string sheet(64 * 12, '\0');
  for (int x : {2, 3, 10, 20, 21, 22}) sheet[static_cast<std::size_t>(4 * 64 + x)] = 7;
  const std::string picture = EncodePcx(PictureOf(64, 12, sheet, SampleFont().pal));
  const std::string fnt = GLYPHSTER_FNT_BINARY;
  struct Command {
    std::string name;
    std::vector<std::string> args;
  };
  std::vector<Command> commands{{"info", {"info", "font.fnt"}},
                                {"cut", {"cut", "sheet.pcx", "--into", "font.fnt", "-o", "out.fnt", "2:6:xyz"}},
                                {"cut png", {"cut", "sheet.png", "-o", "out.fnt", "2:6:xyz"}}};
  // The sheet as a truecolour PNG, whose colours are numbered row by row.
  std::vector<std::uint16_t> rgb;
  for (char c : sheet)
    for (int k = 0; k < 3; ++k) rgb.push_back(static_cast<std::uint16_t>(c ? 200 : 0));
  // Old outputs, to be kept or replaced whole: bmfont's page beside its descriptor.
  std::map<std::string, std::string> files{{"font.fnt", font},
                                           {"sheet.pcx", picture},
                                           {"sheet.png", test_support::WritePng(test_support::Spec(64, 12, 2, 8, rgb))},
                                           {"out_0.png", "old"}};
  // Every format of the table.
  for (const fnt::Format& f : fnt::Formats()) {
    const std::string out = f.folder ? f.name : std::string("out.") + f.extension;
    commands.push_back({f.name, {"export", "font.fnt", "--format", f.name, "-o", out}});
    if (!f.folder) files[out] = "old";
  }
  for (const auto& c : commands) {
    Plan s;
    s.name = std::string("fnt_") + c.name;
    s.program_name = "glyphster-fnt";
    s.exit_report = false;
    s.files = files;
    s.argv = {fnt};
    s.argv.insert(s.argv.end(), c.args.begin(), c.args.end());
    Sweep(s);
  }
}

// Every importer of the table, on a small font of its own that a .fnt holds
// without a word on stderr; info and render on one of them.
TEST_F(MallocSweep, ImportsEndCleanlyAtEveryAllocation) {
  const std::string fnt = GLYPHSTER_FNT_BINARY;
  // An OTB, a BMFont and a TrueType font made by the exports of an
  // imported BDF.
  const std::string made = ScratchDir("fonts");
  const std::string bdf = PatternBdf(3, 5, 8);
  WriteFile(made + "/mini.bdf", bdf);
  EXPECT_EQ(RunFnt(made, {"import", "mini.bdf", "-o", "mini.fnt"}).status, 0);
  EXPECT_EQ(RunFnt(made, {"export", "mini.fnt", "--format", "otb", "-o", "mini.otb"}).status, 0);
  EXPECT_EQ(RunFnt(made, {"export", "mini.fnt", "--format", "bmfont", "-o", "mini.txt"}).status, 0);
  EXPECT_EQ(RunFnt(made, {"export", "mini.fnt", "--format", "ttf", "-o", "mini.ttf"}).status, 0);
  const std::string ttf = ReadFile(made + "/mini.ttf");
  struct Command {
    std::string importer, name;
    std::map<std::string, std::string> files;
    std::vector<std::string> args;
  };
  const std::vector<Command> commands{
      {"BDF", "bdf", {{"f.bdf", bdf}}, {"import", "f.bdf", "-o", "out.fnt"}},
      {"PCF", "pcf_gz", {{"f.pcf.gz", Gzip(Pcf(bdf))}}, {"import", "f.pcf.gz", "-o", "out.fnt"}},
      {"PSF", "psf", {{"f.psf", Psf2(8, 8, {"\x18\x24\x42\x7e", "\xff"}, {"A", "_\xE2\x80\x97"})}},
       {"import", "f.psf", "-o", "out.fnt"}},
      {"BMFont", "bmfont", {{"f.txt", ReadFile(made + "/mini.txt")}, {"mini_0.png", ReadFile(made + "/mini_0.png")}},
       {"import", "f.txt", "-o", "out.fnt"}},
      {"OpenType", "otb", {{"f.otb", ReadFile(made + "/mini.otb")}}, {"import", "f.otb", "-o", "out.fnt"}},
      {"OpenType", "ttf", {{"f.ttf", ttf}}, {"import", "f.ttf", "--size", "11", "-o", "out.fnt"}},
      {"", "info_bdf", {{"f.bdf", bdf}}, {"info", "f.bdf"}},
      {"", "render_psf", {{"f.psf", Psf2(8, 8, {"\x18\x24\x42\x7e"}, {"A"})}}, {"render", "f.psf", "AA", "-o", "out.png"}},
  };
  for (std::size_t i = 0; i < fnt::kImporterCount; ++i) {
    bool swept = false;
    for (const Command& c : commands) swept = swept || c.importer == fnt::kImporters[i].name;
    EXPECT_TRUE(swept) << fnt::kImporters[i].name << " has no import in the sweep";
  }
  for (const Command& c : commands) {
    Plan s;
    s.name = "fnt_import_" + c.name;
    s.program_name = "glyphster-fnt";
    s.exit_report = false;
    s.files = c.files;
    s.files["out.fnt"] = "old";
    s.argv = {fnt};
    s.argv.insert(s.argv.end(), c.args.begin(), c.args.end());
    Sweep(s);
  }
}

}  // namespace
