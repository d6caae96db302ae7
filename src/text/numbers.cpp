#include "text/numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "text/decimal.h"
#include "text/error.h"
#include "text/strings.h"

namespace veldris {
namespace {

static_assert(std::numeric_limits<long double>::digits >= 64,
              "text to number needs at least 64 significant bits");

using detail::DecimalExpansion;
using detail::expandDecimal;
using detail::expansionDigits;

// Rounds the expansion to `count` digits by the first digit dropped; a carry
// out of the first digit gives 1 and zeros and raises the exponent.
void roundDigits(DecimalExpansion& n, int count) {
    const bool up = n.digits[count] >= '5';
    for (int i = count; i < expansionDigits; ++i) n.digits[i] = '0';
    if (!up) return;
    int i = count - 1;
    while (i >= 0 && n.digits[i] == '9') n.digits[i--] = '0';
    if (i >= 0) {
        ++n.digits[i];
    } else {
        n.digits[0] = '1';
        ++n.exponent;
    }
}

// "+" or "-" and the exponent's digits, written at `out`; their end.
char* writeExponent(char* out, int exponent) {
    *out++ = exponent < 0 ? '-' : '+';
    int magnitude = exponent < 0 ? -exponent : exponent;
    char reversed[8];
    int length = 0;
    do {
        reversed[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (length > 0) *out++ = reversed[--length];
    return out;
}

// A whole number below `limit` (at most 10^18): its value, or
// notSmallWhole for any other magnitude. Such numbers need no decimal
// expansion: their digits are the digits of their value, and nothing is
// left to round.
constexpr std::uint64_t notSmallWhole = static_cast<std::uint64_t>(-1);

std::uint64_t smallWhole(float magnitude, std::uint64_t limit) {
    if (!(magnitude < 0x1p63f)) return notSmallWhole;  // NaN included
    const auto value = static_cast<std::uint64_t>(magnitude);
    if (static_cast<float>(value) != magnitude || value >= limit) return notSmallWhole;
    return value;
}

// The decimal digits of `value` at the end of `buffer` (20 bytes).
std::string_view decimalDigits(std::uint64_t value, char* buffer) {
    char* end = buffer + 20;
    char* first = end;
    do {
        *--first = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return {first, static_cast<std::size_t>(end - first)};
}

constexpr std::array<std::uint64_t, 19> wholePowersOfTen = [] {
    std::array<std::uint64_t, 19> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}();

// The decimal form of `x` with `precision` (at most 15) significant
// digits, written at `out` (room for NumberText's bytes); its end.
char* writeDecimalForm(char* out, float x, int precision) {
    if (const std::uint32_t whole = plainWhole(x); whole != notPlainWhole && precision >= 7) {
        *out++ = ' ';
        const int count = digitCount(whole);
        writeDigits(out, count, whole);
        return out + count;
    }
    const auto put = [&out](std::string_view bytes) { out = std::copy(bytes.begin(), bytes.end(), out); };
    if (std::isnan(x)) {
        put(" NAN");
        return out;
    }
    if (std::isinf(x)) {
        put(x < 0 ? "-INF" : " INF");
        return out;
    }
    *out++ = x < 0 ? '-' : ' ';
    if (x == 0) {
        *out++ = '0';
        return out;
    }
    // A whole number of at most `precision` digits is written as it is.
    const std::uint64_t whole = smallWhole(std::fabs(x), wholePowersOfTen[static_cast<std::size_t>(precision)]);
    if (whole != notSmallWhole) {
        std::size_t count = 1;
        while (count < wholePowersOfTen.size() && whole >= wholePowersOfTen[count]) ++count;
        char* digit = out + count;
        for (std::uint64_t rest = whole; digit != out; rest /= 10) *--digit = static_cast<char>('0' + rest % 10);
        return out + count;
    }
    DecimalExpansion n = expandDecimal(std::fabs(x));
    roundDigits(n, precision);
    const char* digits = n.digits.data();
    int s = precision;
    while (s > 1 && digits[s - 1] == '0') --s;
    const int p = n.exponent;

    if (p >= s && p <= precision) {
        out = std::copy_n(digits, s, out);
        out = std::fill_n(out, p - s, '0');
    } else if (p < s && s - p <= precision) {
        if (p > 0) {
            out = std::copy_n(digits, p, out);
            *out++ = '.';
            out = std::copy_n(digits + p, s - p, out);
        } else {
            *out++ = '.';
            out = std::fill_n(out, -p, '0');
            out = std::copy_n(digits, s, out);
        }
    } else {
        *out++ = digits[0];
        if (s > 1) {
            *out++ = '.';
            out = std::copy_n(digits + 1, s - 1, out);
        }
        *out++ = 'E';
        out = writeExponent(out, p - 1);
    }
    return out;
}

void appendDecimalForm(Text& out, float x, int precision) {
    NumberText buffer;
    out.append(buffer.data(), static_cast<std::size_t>(writeDecimalForm(buffer.data(), x, precision) - buffer.data()));
}

std::string_view zero(char* digits, bool roundsUp) {
    digits[0] = roundsUp ? '1' : '0';
    return {digits, 1};
}

// The digits of a magnitude rounded to a whole number, halves away from
// zero, written into `buffer` (41 bytes: a carry and 39 digits).
std::string_view wholeDigits(float magnitude, char* buffer) {
    char* digits = buffer + 1;
    if (magnitude == 0) return zero(digits, false);
    // A whole number shorter than the expansion has no fraction to round.
    if (const std::uint64_t whole = smallWhole(magnitude, wholePowersOfTen[expansionDigits - 1]);
        whole != notSmallWhole) {
        char own[20];
        const std::string_view d = decimalDigits(whole, own);
        std::copy(d.begin(), d.end(), digits);
        return {digits, d.size()};
    }
    const DecimalExpansion n = expandDecimal(magnitude);
    const int p = n.exponent;
    if (p < 0) return zero(digits, false);  // below 0.1
    if (p == 0) return zero(digits, n.digits[0] >= '5');
    if (p >= expansionDigits) {
        std::copy(n.digits.begin(), n.digits.end(), digits);
        std::fill(digits + expansionDigits, digits + p, '0');
        return {digits, static_cast<std::size_t>(p)};
    }
    std::copy(n.digits.begin(), n.digits.begin() + p, digits);
    if (n.digits[p] >= '5') {
        int i = p - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i < 0) {
            buffer[0] = '1';
            return {buffer, static_cast<std::size_t>(p) + 1};
        }
        ++digits[i];
    }
    return {digits, static_cast<std::size_t>(p)};
}

// Where a field lies in a format text: [begin, end).
struct FieldPlace {
    std::size_t begin;
    std::size_t end;
};

// A text field at `at`: a backslash, blanks, a backslash; its end or 0.
std::size_t textFieldEnd(std::string_view format, std::size_t at) {
    if (format[at] != '\\') return 0;
    std::size_t i = at + 1;
    while (i < format.size() && format[i] == ' ') ++i;
    return i < format.size() && format[i] == '\\' ? i + 1 : 0;
}

Text placeField(std::string_view format, FieldPlace place, std::string_view field) {
    const std::size_t length = place.begin + field.size() + (format.size() - place.end);
    if (length > static_cast<std::size_t>(maxTextLength)) raiseError(err::textTooLong);
    Text out;
    out.reserve(length);
    out.append(format.substr(0, place.begin));
    out.append(field);
    out.append(format.substr(place.end));
    return out;
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 99;
}

// "&" and what follows: a signed 16-bit whole number in base 16, 8 or 2.
float radixNumber(std::string_view t) {
    int base = 8;
    std::size_t i = 0;
    if (!t.empty()) {
        switch (t[0]) {
            case 'H': case 'h': base = 16; i = 1; break;
            case 'O': case 'o': case 'Q': case 'q': base = 8; i = 1; break;
            case 'B': case 'b': base = 2; i = 1; break;
            default: break;
        }
    }
    std::uint32_t value = 0;
    bool anyDigit = false;
    bool tooLarge = false;
    for (; i < t.size(); ++i) {
        const int digit = digitValue(t[i]);
        if (digit >= base) break;
        anyDigit = true;
        if (!tooLarge) {
            value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
            tooLarge = value > 0xFFFFu;
        }
    }
    if (!anyDigit || tooLarge) return 0.0f;
    return static_cast<float>(value >= 0x8000u ? static_cast<int>(value) - 0x10000 : static_cast<int>(value));
}

// 10^0 to 10^63, each the nearest long double.
constexpr std::array<long double, 64> powersOfTen = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L,
    1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L,
    1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L, 1e32L, 1e33L, 1e34L, 1e35L, 1e36L, 1e37L, 1e38L,
    1e39L, 1e40L, 1e41L, 1e42L, 1e43L, 1e44L, 1e45L, 1e46L, 1e47L, 1e48L, 1e49L, 1e50L, 1e51L,
    1e52L, 1e53L, 1e54L, 1e55L, 1e56L, 1e57L, 1e58L, 1e59L, 1e60L, 1e61L, 1e62L, 1e63L};

constexpr int maxSignificantDigits = 18;
constexpr int exponentCap = 9999;

// mantissa × 10^exponent (mantissa of `digits` digits) as the nearest float.
float scaledValue(std::uint64_t mantissa, int digits, long long exponent) {
    constexpr float largest = std::numeric_limits<float>::max();
    // Beyond these the value is at least 10^39, or below 10^-46, which is
    // less than half the smallest subnormal value.
    if (exponent + digits > 39) return largest;
    if (exponent + digits < -45) return 0.0f;
    const long double m = static_cast<long double>(mantissa);
    const long double value = exponent >= 0 ? m * powersOfTen[exponent] : m / powersOfTen[-exponent];
    if (value > largest) return largest;
    return static_cast<float>(value);
}

// The number as a numeric field writes it: "-" and digits, or the name of
// a non-number. Points into `buffer` (48 bytes) or at a constant.
std::string_view fieldDigits(float x, char* buffer) {
    if (std::isnan(x)) return "NAN";
    if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
    std::string_view digits = wholeDigits(std::fabs(x), buffer + 1);
    if (x < 0) {
        char* sign = buffer + (digits.data() - buffer) - 1;
        *sign = '-';
        digits = {sign, digits.size() + 1};
    }
    return digits;
}

}  // namespace

std::string_view numberText(float x, NumberText& buffer) {
    return {buffer.data(), static_cast<std::size_t>(writeDecimalForm(buffer.data(), x, 7) - buffer.data())};
}

void appendNumericField(Text& out, std::size_t width, float x) {
    if (const std::uint32_t whole = plainWhole(x); whole != notPlainWhole) {
        char digits[10];
        const int count = digitCount(whole);
        writeDigits(digits, count, whole);
        if (static_cast<std::size_t>(count) <= width)
            out.append(width - static_cast<std::size_t>(count), ' ');
        else
            out += '%';
        out.append(digits, static_cast<std::size_t>(count));
        return;
    }
    char buffer[48];
    const std::string_view digits = fieldDigits(x, buffer);
    if (std::isfinite(x) && digits.size() <= width)
        out.append(width - digits.size(), ' ');
    else
        out += '%';
    out += digits;
}

Text numberToText(float x) {
    Text out;
    appendDecimalForm(out, x, 7);
    return out;
}

Text consoleNumberText(float x) {
    Text out;
    appendDecimalForm(out, x, 15);
    out += ' ';
    return out;
}

float textToNumber(std::string_view t) {
    const std::size_t n = t.size();
    // Digits alone, at most nine of them: the value is that whole number,
    // which a float holds or rounds to as the general way below would.
    if (n != 0 && n <= 9) {
        std::uint32_t whole = 0;
        std::size_t j = 0;
        for (; j < n; ++j) {
            const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(t[j]) - '0');
            if (digit > 9) break;
            whole = whole * 10 + digit;
        }
        if (j == n) return static_cast<float>(whole);
    }
    std::size_t i = 0;
    while (i < n && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n')) ++i;
    if (i < n && t[i] == '&') return radixNumber(t.substr(i + 1));

    bool negative = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    std::uint64_t mantissa = 0;
    int significant = 0;
    long long pointShift = 0;  // decimal exponent of the mantissa's last digit
    bool anyDigit = false;
    bool point = false;
    for (; i < n; ++i) {
        const char c = t[i];
        if (c == '.') {
            if (point) break;
            point = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        anyDigit = true;
        if (significant == 0 && c == '0') {
            if (point) --pointShift;
        } else if (significant < maxSignificantDigits) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            ++significant;
            if (point) --pointShift;
        } else if (!point) {
            ++pointShift;
        }
    }
    if (!anyDigit) return 0.0f;

    int exponent = 0;
    if (i < n && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
        ++i;
        bool exponentNegative = false;
        if (i < n && (t[i] == '+' || t[i] == '-')) {
            exponentNegative = t[i] == '-';
            ++i;
        }
        for (; i < n && t[i] >= '0' && t[i] <= '9'; ++i) {
            exponent = exponent * 10 + (t[i] - '0');
            if (exponent > exponentCap) exponent = exponentCap;
        }
        if (exponentNegative) exponent = -exponent;
    }
    if (mantissa == 0) return 0.0f;
    const float magnitude = scaledValue(mantissa, significant, pointShift + exponent);
    return negative ? -magnitude : magnitude;
}

Text formatTextField(std::string_view format, std::string_view text) {
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '#') raiseError(err::illegalArgument);
        if (const std::size_t end = textFieldEnd(format, i); end != 0) {
            const std::size_t width = end - i;
            Text field(text.substr(0, width));
            field.resize(width, ' ');
            return placeField(format, {i, end}, field);
        }
    }
    raiseError(err::illegalArgument);
}

Text formatNumericField(std::string_view format, float x) {
    std::size_t begin = 0;
    while (begin < format.size() && format[begin] != '#') {
        if (textFieldEnd(format, begin) != 0) raiseError(err::illegalArgument);
        ++begin;
    }
    if (begin == format.size()) raiseError(err::illegalArgument);
    std::size_t end = begin;
    while (end < format.size() && format[end] == '#') ++end;

    Text out;
    out.append(format.substr(0, begin));
    appendNumericField(out, end - begin, x);
    out.append(format.substr(end));
    if (out.size() > static_cast<std::size_t>(maxTextLength)) raiseError(err::textTooLong);
    return out;
}

}  // namespace veldris
