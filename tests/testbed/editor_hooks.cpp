// The test build's hook of the editor program alone, steered by the
// environment:
//   GLYPHSTER_EXIT_REPORT  at the very end, one line on stderr: the heap
//                          blocks still held and the display's mode
#include <cstdio>
#include <cstdlib>

#include "core/heap.h"
#include "core/test_hooks.h"
#include "platform/machine/vga.h"

namespace core::hooks {

void program_starting() {
  // Registered before the editor's exit handler, so it runs after it and
  // sees what that handler left.
  if (std::getenv("GLYPHSTER_EXIT_REPORT"))
    std::atexit([] {
      std::fprintf(stderr, "exit report: %zu heap blocks live, display in %s mode\n", core::heap_live_blocks(),
                   vga::in_graphics_mode() ? "graphics" : "text");
    });
}

}  // namespace core::hooks
