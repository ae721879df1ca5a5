// Running out of memory anywhere, in the heap kit's blocks or inside a
// container, ends the program the same way: one line naming what the memory
// was for, through the program's own end.
#pragma once

namespace core {

// What the program is using memory for while this lives ("script",
// "font save", ...): the word the line says when memory runs out. Uses
// nest; the innermost names the memory.
class MemoryUse {
 public:
  explicit MemoryUse(const char* what);
  ~MemoryUse();
  MemoryUse(const MemoryUse&) = delete;
  MemoryUse& operator=(const MemoryUse&) = delete;
  // The innermost use, or `fallback` when none is named.
  static const char* current(const char* fallback);

 private:
  const char* outer_;
};

// Makes a failed operator new call `handler` with the current use (the
// fallback being `fallback`) instead of throwing. The handler ends the
// program: the exit handlers still release what the program holds.
void end_on_out_of_memory(void (*handler)(const char* what), const char* fallback);

}  // namespace core
