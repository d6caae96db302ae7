/*
 * Binds a console to its screen, keys and display.
 */
#include "platform/console.h"

namespace veldris {

// Held by reference: screen and keys must outlive the console.
Console::Console(ScreenModel& screen, KeySource& keys, Display* display)
    : screen_(screen), keys_(keys), display_(display) {}

}  // namespace veldris
