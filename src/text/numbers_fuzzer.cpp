// Fuzz target: text to number over arbitrary bytes, and the decimal forms and
// fields over arbitrary single-precision values. Beyond not crashing, every
// finite value must read back from its 7-digit form to 7 significant digits.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "text/error.h"
#include "text/numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldris;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const float read = textToNumber(bytes);
    if (std::isnan(read)) std::abort();  // text never gives a NaN

    float x = read;
    if (size >= 4) std::memcpy(&x, data, sizeof x);
    const Text text = numberToText(x);
    const Text console = consoleNumberText(x);
    if (text.empty() || text.size() > 14 || console.size() > 23 || console.back() != ' ') std::abort();
    if (std::isfinite(x)) {
        const float back = textToNumber(text);
        const double tolerance = std::fabs(static_cast<double>(x)) * 1e-6;  // 7 digits, then float rounding
        if (std::fabs(static_cast<double>(back) - x) > tolerance &&
            std::fabs(x) >= 1.2e-38f)  // subnormals have fewer digits of their own
            std::abort();
    }
    for (std::string_view format : {"#####", "#######", "km: ##### !"}) {
        const Text field = formatNumericField(format, x);
        if (std::isfinite(x) && field.size() < std::string_view(format).size()) std::abort();
    }
    try {
        formatTextField(bytes, "QQ4RTV/P");
        formatNumericField(bytes, x);
    } catch (const Error& e) {
        if (e.number != err::illegalArgument && e.number != err::textTooLong) std::abort();
    }
    return 0;
}
