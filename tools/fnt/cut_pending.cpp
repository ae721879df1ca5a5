// Until the shared PCX decoder is in, `cut` says so.
#include "tools/fnt/commands.h"
namespace fnt {
int CutCommand(const CutRequest&) { Fail(kFailed, "cut needs the PCX decoder, which this build does not have yet"); }
}  // namespace fnt
