// The web host: the screen on a canvas of the page, the page's keyboard and
// mouse as the console keyboard and the mouse driver, retraces at 60 Hz
// while anything happens and none while the editor is idle.
#pragma once

#include <string>

#include "editor/reports.h"
#include "platform/machine/host.h"

namespace host {

struct WebOptions {
  std::string record_path;  // the session is written there as a script
  std::string start_file;   // the file loaded at start-up, for the recording's replay line
};

// Shows the machine on the page and takes the editor's reports: a failed
// file command is said beside the screen, a saved font offered as a
// download.
class WebHost : public machine::Host, public EditorReports {};

WebHost* open_web_host(const WebOptions& options);

}  // namespace host
