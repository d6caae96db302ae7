/*
 * Makes one-byte texts, measures texts and joins them, refusing a bad code or an overlong result
 * before a text is built.
 */
#include "text/strings.h"

#include <algorithm>
#include <climits>

#include "text/error.h"

namespace veldris {

Text charText(int code) {
    if (code < 0 || code > 255) raiseError(err::illegalArgument);
    return Text(1, static_cast<char>(code));
}

// The clamp keeps the cast within the range of int.
int textLength(std::string_view s) { return static_cast<int>(std::min<std::size_t>(s.size(), INT_MAX)); }

Text join(std::string_view a, std::string_view b) {
    if (a.size() + b.size() > static_cast<std::size_t>(maxTextLength)) raiseError(err::textTooLong);
    Text out;
    out.reserve(a.size() + b.size());
    out.append(a);
    out.append(b);
    return out;
}

}  // namespace veldris
