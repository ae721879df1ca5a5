#include "tests/support/tools.h"

#include <unistd.h>

#include "tests/support/files.h"
#include "tests/support/run.h"

namespace test_support {

std::string Tool(const std::string& name) {
  for (const char* dir : {"/usr/bin/", "/bin/", "/usr/sbin/", "/sbin/"}) {
    const std::string p = std::string(dir) + name;
    if (access(p.c_str(), X_OK) == 0) return p;
  }
  return "";
}

bool PythonHas(const std::string& python, const std::string& module) {
  // A folder of this process's own: tests run side by side, and a folder
  // made afresh for each run would be taken away under another's feet.
  const std::string dir = ScratchDir("python-probe-" + std::to_string(getpid()));
  return RunTool(dir, python, {"-c", "import " + module}).status == 0;
}

std::string PythonWithPillow() {
  static const std::string python = [] {
    const std::string py = Tool("python3");
    return !py.empty() && PythonHas(py, "PIL.BdfFontFile") ? py : "";
  }();
  return python;
}

}  // namespace test_support
