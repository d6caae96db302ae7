// numberToText, consoleNumberText and formatNumericField against an exact
// decimal computation of their own, over a few hundred thousand floats, and
// textToNumber as the way back.
//
// The reference writes every power of two from 2^-149 to 2^104 as a decimal
// digit string, made by repeated doubling and halving of "1", multiplies it
// by the float's 24-bit mantissa digit by digit and rounds in decimal.
#include "text/numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace veldris {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer by a macro and Clang through __has_feature. The query stands
// in an #if of its own, because a preprocessor without __has_feature could not parse it on the
// #elif line.
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

// How many random bit patterns; VELDRIS_PROPERTY_COUNT overrides it.
int randomCount() {
    // atoi gives 0 for text that is no number, which leaves just the fixed values. An override in
    // a plain build must still bring the samples above the 300000 that the first test asks for.
    if (const char* set = std::getenv("VELDRIS_PROPERTY_COUNT")) return std::atoi(set);
    return sanitized ? 40000 : 400000;
}

// An exact decimal: 0.digits × 10^point, the first digit not zero.
struct Exact {
    // May end in zeros, which change nothing in the value.
    std::string digits;
    // How many digits stand before the decimal point; 0 or less for values below 1, so 0.05 is "5"
    // with -1.
    int point;
};

// Works from the last digit up. A carry left at the end can only be 1 and becomes a new first
// digit, which moves the point: "8" with point 1 gives "16" with point 2.
Exact doubled(const Exact& x) {
    std::string out(x.digits.size(), '0');
    int carry = 0;
    for (std::size_t i = x.digits.size(); i-- > 0;) {
        const int v = (x.digits[i] - '0') * 2 + carry;
        out[i] = static_cast<char>('0' + v % 10);
        carry = v / 10;
    }
    if (carry != 0) return {static_cast<char>('0' + carry) + out, x.point + 1};
    return {out, x.point};
}

// Long division from the first digit down. An odd last digit leaves remainder 1, which is worth
// one more digit 5, so the result stays exact. Only a leading 1 gives a leading zero, and the
// digit after it is then at least 5: "1" with point 1 becomes "05", stored as "5" with point 0.
Exact halved(const Exact& x) {
    std::string out;
    int remainder = 0;
    for (const char c : x.digits) {
        const int v = remainder * 10 + (c - '0');
        out += static_cast<char>('0' + v / 2);
        remainder = v % 2;
    }
    if (remainder != 0) out += '5';
    if (out[0] == '0') return {out.substr(1), x.point - 1};
    return {out, x.point};
}

// Multiplies by the whole factor in one pass, collecting digits last first; the carry may have
// many digits. With a factor below 2^24 nothing comes near 64 bits. A factor of 0 gives zeros
// only, which breaks the rule of Exact, so users of the result must handle zero themselves.
Exact times(const Exact& x, std::uint64_t factor) {
    std::string reversed;
    std::uint64_t carry = 0;
    for (std::size_t i = x.digits.size(); i-- > 0;) {
        const std::uint64_t v = static_cast<std::uint64_t>(x.digits[i] - '0') * factor + carry;
        reversed += static_cast<char>('0' + v % 10);
        carry = v / 10;
    }
    // Each digit still in the carry stands before the old first one and moves the point by one:
    // "5" with point 0 times 3 gives "15" with point 1, which is 1.5.
    int extra = 0;
    for (; carry != 0; carry /= 10, ++extra) reversed += static_cast<char>('0' + carry % 10);
    std::reverse(reversed.begin(), reversed.end());
    return {reversed, x.point + extra};
}

// 2^-149 is the unit of the subnormals and 2^104 that of the largest floats, so each finite float
// is a whole mantissa times one of these powers.
constexpr int lowestPower = -149;
constexpr int highestPower = 104;

// Built at the first call and kept. The entry of 2^e is at e - lowestPower, and each entry is made
// from its neighbour nearer to 2^0, so both loops must start beside that one.
const std::vector<Exact>& powersOfTwo() {
    static const std::vector<Exact> table = [] {
        std::vector<Exact> t(highestPower - lowestPower + 1);
        t[-lowestPower] = {"1", 1};
        for (int e = 1; e <= highestPower; ++e) t[e - lowestPower] = doubled(t[e - 1 - lowestPower]);
        for (int e = -1; e >= lowestPower; --e) t[e - lowestPower] = halved(t[e + 1 - lowestPower]);
        return t;
    }();
    return table;
}

// Takes a finite value without a sign: a sign bit would end up in the biased exponent, and the
// exponent 255 of infinity and NaN would index past the table.
Exact exactValue(float magnitude) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(magnitude);
    const int biased = static_cast<int>(bits >> 23);
    std::uint32_t mantissa = bits & 0x7FFFFF;
    int exponent = lowestPower;
    if (biased != 0) {
        mantissa |= 0x800000;
        // The bias of 127 plus the 23 places that make the mantissa a whole number. For 1.0f the
        // biased exponent is 127, which gives 2^23 times 2^-23. Subnormals lack the hidden bit and
        // keep the lowest power.
        exponent = biased - 150;
    }
    return times(powersOfTwo()[exponent - lowestPower], mantissa);
}

// Good up to n = 19; 10^20 no longer fits into 64 bits.
std::uint64_t powerOfTen(int n) {
    std::uint64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// The 18 digits as an integer in [10^17, 10^18), rounded half to even.
struct Rounded {
    std::uint64_t n;
    // The power of ten as in Exact: the value is 0.n × 10^p.
    int p;
};

// For zero n is 0 and p means nothing, so callers look at x == 0 before they use the result.
Rounded eighteenDigits(float magnitude) {
    const Exact x = exactValue(magnitude);
    std::string head = x.digits.substr(0, 18);
    head.append(18 - head.size(), '0');
    std::uint64_t n = std::stoull(head);
    int p = x.point;
    if (x.digits.size() > 18) {
        const std::string tail = x.digits.substr(18);
        // Half a unit of digit 18, written as long as the tail so that comparing the strings
        // compares the numbers. On an exact tie a last digit 7 goes up to 8, while a 2 stays.
        std::string half(tail.size(), '0');
        half[0] = '5';
        if (tail > half || (tail == half && n % 2 == 1)) ++n;
        // Eighteen nines rounded up need a nineteenth digit, so one zero is dropped and the power
        // raised.
        if (n == powerOfTen(18)) {
            n = powerOfTen(17);
            ++p;
        }
    }
    return {n, p};
}

// The number with d significant digits, rounded a second time from the eighteen, now with halves
// going up. The sign place is a blank for positive numbers and for both zeros.
std::string referenceForm(float x, int d) {
    if (x == 0) return " 0";
    const std::string sign = x < 0 ? "-" : " ";
    Rounded r = eighteenDigits(std::fabs(x));
    // With d = 7, 12345675 has n = 123456750000000000: the first seven digits are 1234567, the
    // next one is 5, and 1234568 is kept.
    std::uint64_t kept = r.n / powerOfTen(18 - d);
    if ((r.n / powerOfTen(17 - d)) % 10 >= 5) ++kept;
    int p = r.p;
    if (kept == powerOfTen(d)) {
        kept = powerOfTen(d - 1);
        ++p;
    }
    while (kept % 10 == 0) kept /= 10;
    // Trailing zeros are gone by now, so the choice of form counts just the digits that matter.
    const std::string digits = std::to_string(kept);
    const int s = static_cast<int>(digits.size());
    // A whole number of at most d places is written out, with zeros put back: 20 is the digit "2"
    // with p = 2.
    if (p >= s && p <= d) return sign + digits + std::string(p - s, '0');
    // The point form needs at most d places behind the point. With d = 7, .0123456 takes seven and
    // stays, while .01234567 would take eight and becomes 1.234567E-2.
    if (p < s && s - p <= d) {
        if (p > 0) return sign + digits.substr(0, p) + "." + digits.substr(p);
        return sign + "." + std::string(-p, '0') + digits;
    }
    // One digit stands before the point, so the exponent is one less than p.
    std::string mantissa = digits.substr(0, 1);
    if (s > 1) mantissa.append(".").append(digits, 1);
    return sign + mantissa + "E" + (p - 1 >= 0 ? "+" : "-") + std::to_string(std::abs(p - 1));
}

// The number rounded to a whole one, halves away from zero, and set right-aligned in width
// columns. The digit right behind the point alone decides: 12.5 has whole "12" and cut '5' and
// gives 13.
std::string referenceField(float x, std::size_t width) {
    const Rounded r = eighteenDigits(std::fabs(x));
    const std::string n = std::to_string(r.n);
    std::string whole = "0";
    char cut = '0';
    if (x == 0) {
        cut = '0';
    } else if (r.p == 0) {
        // Values from .1 up to 1 have their first digit right behind the point. Smaller ones, with
        // p below 0, keep the '0' and round to 0.
        cut = n[0];
    } else if (r.p > 0 && r.p < 18) {
        whole = n.substr(0, r.p);
        cut = n[r.p];
    } else if (r.p >= 18) {
        // Beyond eighteen digits the places are filled with zeros.
        whole = n + std::string(r.p - 18, '0');
    }
    bool carried = false;
    // Adds one in decimal: nines turn to zeros until another digit can take the carry. "99999"
    // runs out of digits, so a 1 goes in front and makes "100000".
    if (cut >= '5') {
        std::size_t i = whole.size();
        while (i > 0 && whole[i - 1] == '9') whole[--i] = '0';
        if (i == 0)
            carried = true;
        else
            ++whole[i - 1];
    }
    std::string number;
    // The sign follows the value before rounding, so -0.3 gives "-0" while minus zero gives "0".
    if (x < 0) number += '-';
    if (carried) number += '1';
    number += whole;
    std::string out;
    // A number too wide for its field is not cut; it follows a "%" in full length.
    if (number.size() > width)
        out += '%';
    else
        out.append(width - number.size(), ' ');
    out += number;
    return out;
}

// The values to try: random bit patterns over the whole range, powers of
// ten and their neighbours, exact ties at digits 8, 16 and 19, and whole
// numbers.
std::vector<float> sampleValues() {
    // A fixed seed, so that a failure comes again on the next run.
    std::mt19937 random(19960204);
    std::vector<float> values;
    const int count = randomCount();
    for (int i = 0; i < count; ++i) {
        const float x = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // Infinities and NaN have no decimal expansion to compare with.
        if (std::isfinite(x)) values.push_back(x);
    }
    // 10^-46 is 0 as a float: up then climbs through the smallest subnormals, while down stays at
    // 0 and brings in minus zero. 10^38 is the last power of ten within the range.
    for (int k = -46; k <= 38; ++k) {
        const float p = static_cast<float>(std::pow(10.0L, k));
        float up = p;
        float down = p;
        for (int step = 0; step < 16; ++step) {
            values.push_back(up);
            values.push_back(-down);
            up = std::nextafter(up, std::numeric_limits<float>::infinity());
            down = std::nextafter(down, 0.0f);
        }
    }
    // n·2^-j is exact and has the decimal digits of n·5^j.
    for (const int digits : {8, 16, 19}) {
        const std::uint64_t low = powerOfTen(digits - 1);
        const std::uint64_t high = digits == 19 ? std::numeric_limits<std::uint64_t>::max() : powerOfTen(digits);
        std::uint64_t five = 1;
        for (int j = 0; j <= 27; ++j, five *= 5) {
            // Keeps n·5^j between low and high, and n below 2^24 so that the float holds it
            // exactly.
            const std::uint64_t first = std::max<std::uint64_t>(1, (low + five - 1) / five);
            const std::uint64_t last = std::min<std::uint64_t>(high / five, (1u << 24) - 1);
            if (first > last) continue;
            for (int pick = 0; pick < 300; ++pick) {
                // An odd n times 5^j ends in 5 from j = 1 on, which puts the tie at the last
                // digit: 2469135 with j = 1 is 1234567.5, a tie at digit 8. Setting the low bit
                // can step over last, hence the check after it.
                const std::uint64_t n = (first + random() % (last - first + 1)) | 1;
                if (n > last) continue;
                const float x = std::ldexp(static_cast<float>(n), -j);
                values.push_back(pick % 2 == 0 ? x : -x);
            }
        }
    }
    // Whole numbers, which the conversions write without the expansion:
    // every one below 2^16, random ones of every bit length up to 64 (and
    // so the neighbours of 10^7, 10^15 and 10^17 where the short way ends),
    // and values half a unit beside small ones, which must not take it.
    for (int n = 0; n <= 0xFFFF; ++n) values.push_back(static_cast<float>(n % 3 == 0 ? -n : n));
    for (int bits = 1; bits <= 64; ++bits) {
        for (int pick = 0; pick < 200; ++pick) {
            const std::uint64_t low = (std::uint64_t{random()} << 32) | random();
            const std::uint64_t top = std::uint64_t{1} << (bits - 1);
            // The top bit fixes the length and the rest is random: with 3 bits the values are 4 to
            // 7. Beyond 24 bits the float rounds, but the value stays whole.
            const float x = static_cast<float>(top | (low & (top - 1)));
            values.push_back(pick % 2 == 0 ? x : -x);
        }
    }
    for (const std::uint64_t edge : {powerOfTen(7), powerOfTen(15), powerOfTen(17)}) {
        float up = static_cast<float>(edge);
        float down = up;
        for (int step = 0; step < 16; ++step) {
            values.push_back(up);
            values.push_back(-down);
            up = std::nextafter(up, std::numeric_limits<float>::infinity());
            down = std::nextafter(down, 0.0f);
        }
    }
    for (int n = 0; n < 5000; n += 7) {
        values.push_back(static_cast<float>(n) + 0.5f);
        values.push_back(-(static_cast<float>(n) + 0.25f));
    }
    // The ends of the range: the largest value, the smallest subnormal and the smallest normal
    // number.
    values.push_back(std::numeric_limits<float>::max());
    values.push_back(std::numeric_limits<float>::denorm_min());
    values.push_back(std::numeric_limits<float>::min());
    return values;
}

// Hexadecimal and raw bits name the float without rounding, so a failing value can be rebuilt from
// the message.
std::string describe(float x) {
    std::ostringstream s;
    s << std::hexfloat << x << " (bits 0x" << std::hex << std::bit_cast<std::uint32_t>(x) << ")";
    return s.str();
}

TEST(NumberProperty, DecimalFormsMatchAnExactComputation) {
    int failures = 0;
    // Called just on a mismatch, behind the &&. It turns true at the twentieth failure, which ends
    // the test before the log floods.
    const auto fail = [&](float x, const std::string& what, const std::string& got, const std::string& want) {
        ADD_FAILURE() << what << " of " << describe(x) << ": '" << got << "', exact '" << want << "'";
        return ++failures >= 20;
    };
    const std::vector<float> values = sampleValues();
    for (const float x : values) {
        const std::string seven = referenceForm(x, 7);
        if (const Text got = numberToText(x); got != seven && fail(x, "numberToText", got, seven)) return;
        const std::string fifteen = referenceForm(x, 15) + " ";
        if (const Text got = consoleNumberText(x); got != fifteen && fail(x, "consoleNumberText", got, fifteen))
            return;
        const std::string field = referenceField(x, 7);
        if (const Text got = formatNumericField("#######", x); got != field && fail(x, "numeric field", got, field))
            return;
    }
    // Guards against a run that passes because it tried almost nothing. The bounds lie below the
    // random counts, as about one bit pattern in 256 is no finite number and is dropped.
    EXPECT_GT(values.size(), sanitized ? 30000u : 300000u);
}

// Reports, serials and distances are whole numbers of up to six digits:
// every one of them (and the first beyond), in every form, is its plain
// digits.
TEST(NumberProperty, WholeNumbersBelowAMillionAreTheirDigits) {
    int failures = 0;
    for (std::uint32_t n = 0; n <= 1000000; ++n) {
        const std::string digits = std::to_string(n);
        const float x = static_cast<float>(n);
        const Text field = formatNumericField("#######", x);
        // Floats hold these numbers exactly, so plain == is right. For n = 0, -x is minus zero,
        // which is written without its sign.
        const bool ok = numberToText(x) == " " + digits && consoleNumberText(x) == " " + digits + " " &&
                        numberToText(-x) == (n == 0 ? " " : "-") + digits &&
                        field == std::string(7 - digits.size(), ' ') + digits && textToNumber(digits) == x &&
                        textToNumber(" " + digits) == x && textToNumber("-" + digits) == -x;
        if (!ok) {
            ADD_FAILURE() << n << ": '" << numberToText(x) << "', '" << consoleNumberText(x) << "', '"
                          << numberToText(-x) << "', '" << field << "', " << textToNumber(digits);
            if (++failures >= 20) return;
        }
    }
    EXPECT_EQ(numberToText(-0.0f), " 0");
    EXPECT_EQ(numberToText(999999.5f), " 999999.5");
    EXPECT_EQ(numberToText(0.5f), " .5");
    // The float below a million is 999999.9375, whose eighth digit 3 is cut.
    EXPECT_EQ(numberToText(std::nextafter(1e6f, 0.0f)), " 999999.9");
    EXPECT_EQ(numberToText(1e6f + 1), " 1000001");
}

// Whole numbers from 0 to 10^7 are written by a short way of their own:
// every length of digits, the edge of that way, and every field width,
// down to those too narrow that take the "%".
TEST(NumberProperty, WholeNumbersInEveryFieldWidthMatchTheExactComputation) {
    std::vector<float> values;
    for (int n = 0; n < 2000; ++n) values.push_back(static_cast<float>(n));
    // Three numbers on either side of each power of ten. Around 10^8 floats are 8 apart, so those
    // seven become one value.
    for (std::uint64_t p = 1000; p <= powerOfTen(8); p *= 10)
        for (std::uint64_t n = p - 3; n <= p + 3; ++n) values.push_back(static_cast<float>(n));
    // The last odd whole number a float can hold and its successor, minus zero, and 8388607.5, the
    // largest float with a half.
    for (const float x : {16777215.0f, 16777216.0f, -0.0f, 8388607.5f, 999999.5f, 0.5f, 1e7f - 1.0f})
        values.push_back(x);
    int failures = 0;
    for (const float magnitude : values) {
        for (const float x : {magnitude, -magnitude}) {
            const std::string seven = referenceForm(x, 7);
            if (const Text got = numberToText(x); got != seven) {
                ADD_FAILURE() << "numberToText of " << describe(x) << ": '" << got << "', exact '" << seven << "'";
                if (++failures >= 20) return;
            }
            for (std::size_t width = 1; width <= 9; ++width) {
                const std::string field = referenceField(x, width);
                Text got = "km:";
                // The text already there must survive, and the width must count from behind it.
                appendNumericField(got, width, x);
                if (got != "km:" + field) {
                    ADD_FAILURE() << "field of " << width << " for " << describe(x) << ": '" << got << "', exact '"
                                  << field << "'";
                    if (++failures >= 20) return;
                }
            }
        }
    }
}

TEST(NumberProperty, TextToNumberReadsNumberToTextBack) {
    int failures = 0;
    for (const float x : sampleValues()) {
        const Text text = numberToText(x);
        const float back = textToNumber(text);
        // Seven digits are good to half a unit of the seventh digit; the way
        // back may add half a float step.
        const int p = eighteenDigits(std::fabs(x)).p;
        const long double magnitude = std::fabs(static_cast<long double>(x));
        // The distance to the next float, taken at the larger of the two values, where floats lie
        // wider apart.
        const long double step = std::nextafter(std::max(std::fabs(x), std::fabs(back)), std::numeric_limits<float>::infinity()) -
                                 std::max(std::fabs(x), std::fabs(back));
        // The seventh digit is worth 10^(p-7). For 12345678, p is 8 and the unit 10: the text
        // 1.234568E+7 is off by 2, within the 5 allowed. The factor just above 1 absorbs the
        // rounding of this computation itself. Zero must come back exactly.
        const long double allowed = x == 0 ? 0 : 0.5L * std::pow(10.0L, p - 7) * (1 + 1e-9L) + step;
        const long double error = std::fabs(static_cast<long double>(back) - static_cast<long double>(x));
        // The sign of zero is left out of the check, because minus zero is written as " 0".
        if (error > allowed || (x != 0 && std::signbit(back) != std::signbit(x))) {
            ADD_FAILURE() << describe(x) << " gave '" << text << "', read back as " << describe(back) << " (error "
                          << static_cast<double>(error / magnitude) << " of the value)";
            if (++failures >= 20) return;
        }
    }
}

}  // namespace
}  // namespace veldris
