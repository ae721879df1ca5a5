// A host for running one editor command in process with the keys a test
// gives it; it keeps the editor's reports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/reports.h"
#include "platform/machine/host.h"

namespace test_support {

// Each time the command waits for a key, the screen as it stands is kept
// and the next batch of key bytes is given. A command that asks for more
// keys than the test gave gets Esc and marks `overrun`. Each report is kept
// as one line: "failed COMMAND NAME: MESSAGE" or "saved COMMAND NAME PATH".
class PromptHost : public machine::Host, public EditorReports {
 public:
  explicit PromptHost(std::vector<std::string> batches);
  ~PromptHost() override;
  void retrace() override {}
  void need_input(bool must_read) override;
  void failed(const char* command, const char* name, const char* message) override;
  void saved(const char* command, const char* name, const char* path) override;

  std::vector<std::vector<std::uint8_t>> screens;  // one per wait for a key
  bool overrun = false;
  std::vector<std::string> reports;

 private:
  std::vector<std::string> batches_;
  std::size_t next_ = 0;
};

}  // namespace test_support
