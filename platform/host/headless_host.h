// The headless host: no window, virtual retraces, input from a script.
#pragma once

#include <memory>

#include "editor/reports.h"
#include "platform/host/script.h"
#include "platform/machine/host.h"

namespace host {

// Shows the machine to a script and takes the editor's reports: each failed
// file command is one line on stderr as it happens, and Esc then ends the
// run with status 4, so that a batch job can tell.
class HeadlessHost : public machine::Host, public EditorReports {};

// Takes the lines from `source` one at a time, as the program asks for input.
HeadlessHost* make_headless_host(std::unique_ptr<ScriptSource> source);
// The same for a script held in memory.
HeadlessHost* make_headless_host(Script script);

}  // namespace host
