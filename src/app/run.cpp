#include "app/run.h"

namespace veldris {

int runProgram(int, char**) { return 0; }

}  // namespace veldris
