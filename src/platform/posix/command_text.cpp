#include "platform/command_text.h"

#include <string>

namespace veldris {

Text readCommandText(int argc, const char* const* argv) {
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) joined += ' ';
        joined += argv[i];
    }
    Text text = cp437::fromUtf8(joined);
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

}  // namespace veldris
