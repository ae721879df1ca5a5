// A host for running one editor command in process with the keys a test
// gives it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/host.h"

namespace test_support {

// Each time the command waits for a key, the screen as it stands is kept
// and the next batch of key bytes is given. A command that asks for more
// keys than the test gave gets Esc and marks `overrun`.
class PromptHost : public machine::Host {
 public:
  explicit PromptHost(std::vector<std::string> batches);
  ~PromptHost() override;
  void retrace() override {}
  void need_input(bool must_read) override;

  std::vector<std::vector<std::uint8_t>> screens;  // one per wait for a key
  bool overrun = false;

 private:
  std::vector<std::string> batches_;
  std::size_t next_ = 0;
};

}  // namespace test_support
