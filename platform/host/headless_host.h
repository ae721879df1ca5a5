// The headless host: no window, virtual retraces, input from a script.
#pragma once

#include <memory>

#include "platform/host/script.h"
#include "platform/machine/host.h"

namespace machine {

// Takes the lines from `source` one at a time, as the program asks for input.
Host* make_headless_host(std::unique_ptr<ScriptSource> source);
// The same for a script held in memory.
Host* make_headless_host(Script script);

}  // namespace machine
