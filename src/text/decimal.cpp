#include "text/decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace veldris::detail {
namespace {

__extension__ typedef unsigned __int128 Uint128;

constexpr std::array<Uint128, 40> powersOfTen = [] {
    std::array<Uint128, 40> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}();

// 5^0 to 5^44: times a 24-bit mantissa, still below 2^128.
constexpr int exactFivesLimit = 44;
constexpr std::array<Uint128, exactFivesLimit + 1> powersOfFive = [] {
    std::array<Uint128, exactFivesLimit + 1> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 5;
    return p;
}();

int digitCount(Uint128 x) {
    // log10(2) is about 1233/4096; the estimate is exact or one too small.
    const auto upper = static_cast<std::uint64_t>(x >> 64);
    const int bitLength = upper != 0 ? 64 + std::bit_width(upper) : std::bit_width(static_cast<std::uint64_t>(x));
    const int estimate = (bitLength * 1233) >> 12;
    return x >= powersOfTen[estimate] ? estimate + 1 : estimate;
}

// The first 19 decimal digits of an exact integer X (fewer when X is
// shorter), whether anything non-zero follows them, and X's digit count.
struct Head {
    std::uint64_t digits;
    bool sticky;
    int length;
};

Head headOf(Uint128 x) {
    const int length = digitCount(x);
    if (length <= 19) return {static_cast<std::uint64_t>(x), false, length};
    const Uint128 unit = powersOfTen[length - 19];
    const Uint128 q = x / unit;
    return {static_cast<std::uint64_t>(q), x - q * unit != 0, length};
}

// An unsigned integer of up to 384 bits, for M·5^q when q is too large for
// 128 bits (down to the smallest subnormal, 2^-149).
class BigUnsigned {
public:
    explicit BigUnsigned(std::uint32_t value) : limbs_{value}, size_(1) {}

    void multiplyByPowerOfFive(int exponent) {
        static constexpr std::uint32_t fives[14] = {1,       5,        25,        125,        625,
                                                    3125,    15625,    78125,     390625,     1953125,
                                                    9765625, 48828125, 244140625, 1220703125};
        while (exponent > 0) {
            const int step = std::min(exponent, 13);
            std::uint64_t carry = 0;
            for (int i = 0; i < size_; ++i) {
                const std::uint64_t product = std::uint64_t{limbs_[i]} * fives[step] + carry;
                limbs_[i] = static_cast<std::uint32_t>(product);
                carry = product >> 32;
            }
            if (carry != 0) limbs_[size_++] = static_cast<std::uint32_t>(carry);
            exponent -= step;
        }
    }

    // The value shifted right by `bits` (its low 128 bits), and whether any
    // of the bits shifted out is set.
    Uint128 shiftedRight(int bits, bool& lost) const {
        const int whole = bits / 32;
        const int part = bits % 32;
        lost = false;
        for (int i = 0; i < whole && i < size_; ++i) lost = lost || limbs_[i] != 0;
        if (part != 0 && whole < size_) lost = lost || (limbs_[whole] & ((1u << part) - 1)) != 0;
        Uint128 result = 0;
        for (int i = std::min(size_, whole + 5) - 1; i >= whole; --i) result = (result << 32) | limbs_[i];
        return result >> part;
    }

private:
    std::uint32_t limbs_[12];
    int size_;
};

// The head of M·5^q for q beyond the 128-bit range. X/10^k = M·5^(q-k)/2^k,
// so the first digits come from a shift once the digit count is known.
Head headOfLargePowerOfFive(std::uint32_t mantissa, int q) {
    // An estimate of the digit count, set right below.
    int length = static_cast<int>(std::floor(std::log10(static_cast<double>(mantissa)) + q * 0.69897000433601880479)) + 1;
    for (;;) {
        const int k = length - 19;
        BigUnsigned y(mantissa);
        y.multiplyByPowerOfFive(q - k);
        bool sticky = false;
        const Uint128 head = y.shiftedRight(k, sticky);
        if (head < powersOfTen[18]) {  // the estimate was one too high
            --length;
            continue;
        }
        if (head >= powersOfTen[19]) {  // one too low: drop one more digit
            sticky = sticky || head % 10 != 0;
            return {static_cast<std::uint64_t>(head / 10), sticky, length + 1};
        }
        return {static_cast<std::uint64_t>(head), sticky, length};
    }
}

}  // namespace

DecimalExpansion expandDecimal(float magnitude) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(magnitude) & 0x7FFFFFFFu;
    const std::uint32_t biasedExponent = bits >> 23;
    std::uint32_t mantissa = bits & 0x7FFFFFu;
    int binaryExponent = -149;
    if (biasedExponent != 0) {
        mantissa |= 0x800000u;
        binaryExponent = static_cast<int>(biasedExponent) - 150;
    }
    // Fewer factors of 5 for short binary fractions.
    const int trailingZeros = std::countr_zero(mantissa);
    mantissa >>= trailingZeros;
    binaryExponent += trailingZeros;

    // m = X × 10^scale exactly: X = M·2^e, or X = M·5^q with scale -q for e = -q.
    Head head;
    int scale = 0;
    if (binaryExponent >= 0) {
        head = headOf(Uint128{mantissa} << binaryExponent);
    } else {
        const int q = -binaryExponent;
        scale = binaryExponent;
        head = q <= exactFivesLimit ? headOf(Uint128{mantissa} * powersOfFive[q]) : headOfLargePowerOfFive(mantissa, q);
    }

    std::uint64_t n = 0;
    int exponent = head.length + scale;
    if (head.length <= expansionDigits) {
        n = head.digits * static_cast<std::uint64_t>(powersOfTen[expansionDigits - head.length]);
    } else {
        n = head.digits / 10;
        const unsigned next = static_cast<unsigned>(head.digits % 10);
        if (next > 5 || (next == 5 && (head.sticky || (n & 1) != 0))) ++n;
        if (n == static_cast<std::uint64_t>(powersOfTen[expansionDigits])) {
            n /= 10;
            ++exponent;
        }
    }
    static constexpr char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    DecimalExpansion result;
    for (int i = expansionDigits - 2; i >= 0; i -= 2) {
        const auto pair = static_cast<std::size_t>(n % 100) * 2;
        result.digits[i] = pairs[pair];
        result.digits[i + 1] = pairs[pair + 1];
        n /= 100;
    }
    result.exponent = exponent;
    return result;
}

}  // namespace veldris::detail
