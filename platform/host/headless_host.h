// The headless host: no window, virtual retraces, input from a script.
#pragma once

#include <memory>

#include "platform/host/script.h"
#include "platform/machine/host.h"

namespace host {

// Takes the lines from `source` one at a time, as the program asks for input.
machine::Host* make_headless_host(std::unique_ptr<ScriptSource> source);
// The same for a script held in memory.
machine::Host* make_headless_host(Script script);

}  // namespace host
