// The outside programs the tests prove files with.
#pragma once

#include <string>

namespace test_support {

// The path of an installed program, or empty.
std::string Tool(const std::string& name);
// Debian's python3 (where python3-pil installs) when it has Pillow, or
// empty. Another python3 found first on the PATH may lack it.
std::string PythonWithPillow();
// Whether that python3 imports the module.
bool PythonHas(const std::string& python, const std::string& module);

}  // namespace test_support
