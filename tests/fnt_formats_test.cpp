// The table of export formats against what the user reads and gets: every
// format and option of the table in `export --help` and in glyphster-fnt(1)
// (the page's paragraph of an option naming exactly the formats that take
// it), and the command line refusing, for each format, every option it does
// not take.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "tests/support/files.h"
#include "tests/support/font_file.h"
#include "tests/support/run.h"
#include "tools/fnt/formats.h"

namespace {

using namespace test_support;

std::set<std::string> TakingFormats(fnt::Opt id) {
  std::set<std::string> names;
  for (const fnt::Format& f : fnt::Formats())
    if (fnt::TakesOption(f, id)) names.insert(f.name);
  return names;
}

// The paragraph of the page's `export` section that the line "*FLAG*..." starts.
std::string PageParagraph(const std::string& page, const std::string& flag) {
  const std::size_t section = page.find("\n## export\n");
  const std::size_t end = page.find("\n## ", section + 1);
  const std::size_t at = page.find("\n*" + flag + "*", section);
  if (section == std::string::npos || at == std::string::npos || at > end) return "";
  std::size_t stop = page.find("\n\n", at + 1);
  return page.substr(at, stop - at);
}

TEST(FntFormats, EveryFormatAndOptionIsInTheHelpAndTheManualPage) {
  const std::string dir = ScratchDir("fnt-formats-help");
  const RunResult help = RunFnt(dir, {"export", "--help"});
  ASSERT_EQ(help.status, 0) << help.err;
  // The page as the build wrote it, its FORMATS from the table.
  const std::string page = ReadFile(std::string(GLYPHSTER_MAN_DIR) + "/glyphster-fnt.1.scd");
  const std::size_t formats = page.find("\n# FORMATS\n");
  ASSERT_NE(formats, std::string::npos);
  EXPECT_EQ(page.find("{{FORMATS}}"), std::string::npos);
  std::set<std::string> all;
  for (const fnt::Format& f : fnt::Formats()) {
    all.insert(f.name);
    EXPECT_NE(help.out.find(std::string("\n  ") + f.name + "  "), std::string::npos) << f.name;
    const std::size_t entry = page.find(std::string("\n*") + f.name + "*\n\t", formats);
    ASSERT_NE(entry, std::string::npos) << f.name << " has no entry in the page's FORMATS";
    // Its paragraph's words, in order, however the lines were wrapped.
    std::string words;
    for (std::size_t at = page.find('\t', entry); at < page.size() && page[at] == '\t';) {
      const std::size_t end = page.find('\n', at);
      words += (words.empty() ? "" : " ") + page.substr(at + 1, end - at - 1);
      at = end + 1;
    }
    EXPECT_EQ(words, f.manual) << f.name;
  }
  for (const fnt::OptionEntry& o : fnt::Options()) {
    EXPECT_NE(help.out.find(std::string("\n  ") + o.flag), std::string::npos) << o.flag;
    const std::string paragraph = PageParagraph(page, o.flag);
    ASSERT_FALSE(paragraph.empty()) << o.flag << " has no paragraph in the page's export section";
    std::set<std::string> named;
    const std::regex word("[a-z0-9]+");
    for (auto it = std::sregex_iterator(paragraph.begin(), paragraph.end(), word); it != std::sregex_iterator(); ++it)
      if (all.count(it->str())) named.insert(it->str());
    EXPECT_EQ(named, TakingFormats(o.id)) << "the page's paragraph of " << o.flag << ":" << paragraph;
  }
}

TEST(FntFormats, EachFormatRefusesTheOptionsItDoesNotTake) {
  const std::string dir = ScratchDir("fnt-formats-refuse");
  WriteFile(dir + "/font.fnt", SampleFont().FileBytes());
  for (const fnt::Format& f : fnt::Formats())
    for (const fnt::OptionEntry& o : fnt::Options()) {
      if (fnt::TakesOption(f, o.id)) continue;
      std::vector<std::string> args{"export", "font.fnt", "--format", f.name, "-o", "out", o.flag};
      if (o.value) args.push_back("1");
      const RunResult r = RunFnt(dir, args);
      EXPECT_EQ(r.status, 2) << f.name << " " << o.flag;
      EXPECT_EQ(r.err, std::string("glyphster-fnt: ") + o.flag + " does not apply to --format " + f.name +
                           " (see glyphster-fnt export --help)\n");
    }
  EXPECT_FALSE(Listing(dir).count("out"));
}

}  // namespace
