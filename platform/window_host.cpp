// Placeholder until the SDL2 host lands.
#include "platform/window_host.h"

namespace machine {
Host* open_window_host(const WindowOptions&, std::string* error) {
  *error = "no window host yet";
  return nullptr;
}
}  // namespace machine
