// The choice of SDL's video driver.
#pragma once

#include <string>

namespace host {

// Starts SDL's video on a desktop: the driver SDL_VIDEODRIVER names, or else
// the first one that connects. SDL would otherwise fall back to drawing off
// screen, where nobody sees the window and the program never ends. SDL must
// be loaded. False with *reason when there is no display.
bool start_video(std::string* reason);

}  // namespace host
