/*
 * Plays the user for a command run in process: it answers waits with the prepared batches and
 * writes down screens and reports. Constructing it registers it as both machine host and report
 * receiver; destroying it clears both, so one should live at a time.
 */
#include "tests/support/prompt_host.h"

#include "platform/machine/keyboard.h"
#include "platform/machine/keys.h"
#include "tests/support/screen.h"

namespace test_support {

PromptHost::PromptHost(std::vector<std::string> batches) : batches_(std::move(batches)) {
  machine::set_host(this);
  SetEditorReports(this);
}

PromptHost::~PromptHost() {
  SetEditorReports(nullptr);
  machine::set_host(nullptr);
  // Keys the command left unread would otherwise reach the next one.
  machine::keyboard_clear();
}

void PromptHost::need_input(bool must_read) {
  // A call that does not insist on a key uses up no batch and keeps no screen.
  if (!must_read) return;
  screens.push_back(ScreenNow());
  if (next_ < batches_.size()) {
    for (char c : batches_[next_]) machine::keyboard_push(static_cast<std::uint8_t>(c));
    ++next_;
  } else {
    overrun = true;
    machine::keyboard_push(keys::kEsc);
  }
}

void PromptHost::failed(const char* command, const char* name, const char* message) {
  reports.push_back(std::string("failed ") + command + " " + name + ": " + message);
}

void PromptHost::saved(const char* command, const char* name, const char* path) {
  reports.push_back(std::string("saved ") + command + " " + name + " " + path);
}

}  // namespace test_support
