// The headless script parser on any text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  machine::Script script;
  std::string error;
  if (machine::parse_script(text, "fuzz", &script, &error)) {
    for (const machine::ScriptLine& line : script.lines)
      if (line.kind == machine::ScriptLine::kBytes && line.bytes.empty()) __builtin_trap();
  } else if (error.rfind("fuzz:", 0) != 0) {
    __builtin_trap();  // every refusal names the script and line
  }
  return 0;
}
