#include "text/strings.h"

#include <algorithm>
#include <climits>

#include "text/error.h"

namespace veldris {
namespace {

Text checkedText(std::string_view s) {
    if (s.size() > static_cast<std::size_t>(maxTextLength)) raiseError(err::textTooLong);
    return Text(s);
}

// Calls `found(position)` for each non-overlapping copy of `pattern` in `s`,
// left to right; an empty pattern has no copies.
template <typename Found>
void forEachCopy(std::string_view s, std::string_view pattern, Found found) {
    if (pattern.empty() || pattern.size() > s.size()) return;
    for (std::size_t at = s.find(pattern); at != std::string_view::npos; at = s.find(pattern, at + pattern.size()))
        found(at);
}

}  // namespace

Text leftText(std::string_view s, int n) {
    if (n < 0) raiseError(err::illegalArgument);
    return checkedText(s.substr(0, static_cast<std::size_t>(n)));
}

Text rightText(std::string_view s, int n) {
    if (n < 0) raiseError(err::illegalArgument);
    const std::size_t count = std::min(s.size(), static_cast<std::size_t>(n));
    return checkedText(s.substr(s.size() - count));
}

Text midText(std::string_view s, int start, int count) {
    if (start < 1 || count < 0) raiseError(err::illegalArgument);
    const auto from = static_cast<std::size_t>(start - 1);
    if (from >= s.size()) return Text();
    return checkedText(s.substr(from, static_cast<std::size_t>(count)));
}

void overwriteMid(Text& target, int start, int count, std::string_view source) {
    if (start < 1 || count < 0) raiseError(err::illegalArgument);
    const auto from = static_cast<std::size_t>(start - 1);
    if (from >= target.size()) return;
    const std::size_t n = std::min({static_cast<std::size_t>(count), source.size(), target.size() - from});
    std::copy_n(source.begin(), n, target.begin() + static_cast<std::ptrdiff_t>(from));
}

Text textBefore(std::string_view s, std::string_view pattern) {
    if (pattern.empty()) return checkedText(s);
    return checkedText(s.substr(0, std::min(s.find(pattern), s.size())));
}

Text removeAll(std::string_view s, std::string_view pattern) {
    Text out;
    out.reserve(s.size());
    std::size_t kept = 0;
    forEachCopy(s, pattern, [&](std::size_t at) {
        out.append(s.substr(kept, at - kept));
        kept = at + pattern.size();
    });
    out.append(s.substr(kept));
    return checkedText(out);
}

Text trimLeading(std::string_view s, std::string_view pattern) {
    if (!pattern.empty())
        while (s.size() >= pattern.size() && s.substr(0, pattern.size()) == pattern) s.remove_prefix(pattern.size());
    return checkedText(s);
}

int countOccurrences(std::string_view s, std::string_view pattern) {
    int count = 0;
    forEachCopy(s, pattern, [&](std::size_t) {
        if (count < INT_MAX) ++count;
    });
    return count;
}

Text charText(int code) {
    if (code < 0 || code > 255) raiseError(err::illegalArgument);
    return Text(1, static_cast<char>(code));
}

int textLength(std::string_view s) { return static_cast<int>(std::min<std::size_t>(s.size(), INT_MAX)); }

int compareTexts(std::string_view a, std::string_view b) {
    // char_traits<char> compares as unsigned char, which is the byte order.
    const int order = a.compare(b);
    return (order > 0) - (order < 0);
}

Text join(std::string_view a, std::string_view b) {
    if (a.size() + b.size() > static_cast<std::size_t>(maxTextLength)) raiseError(err::textTooLong);
    Text out;
    out.reserve(a.size() + b.size());
    out.append(a);
    out.append(b);
    return out;
}

}  // namespace veldris
