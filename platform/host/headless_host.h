// The headless host: no window, virtual retraces, input from a script.
#pragma once

#include "platform/machine/host.h"
#include "platform/host/script.h"

namespace machine {

Host* make_headless_host(Script script);

}  // namespace machine
