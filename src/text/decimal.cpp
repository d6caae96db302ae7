#include "text/decimal.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace veldris::detail {
namespace {

// An unsigned integer of up to 384 bits: enough for the largest exact value
// needed, a 24-bit mantissa times 5^149 (the smallest subnormal is 2^-149).
class BigUnsigned {
public:
    explicit BigUnsigned(std::uint32_t value) : limbs_{value}, size_(1) {}

    void shiftLeft(int bits) {
        const int whole = bits / 32;
        const int part = bits % 32;
        if (part != 0) {
            std::uint32_t carry = 0;
            for (int i = 0; i < size_; ++i) {
                const std::uint32_t limb = limbs_[i];
                limbs_[i] = (limb << part) | carry;
                carry = limb >> (32 - part);
            }
            if (carry != 0) limbs_[size_++] = carry;
        }
        if (whole != 0) {
            for (int i = size_ - 1; i >= 0; --i) limbs_[i + whole] = limbs_[i];
            for (int i = 0; i < whole; ++i) limbs_[i] = 0;
            size_ += whole;
        }
    }

    void multiplyByPowerOfFive(int exponent) {
        static constexpr std::uint32_t powersOfFive[14] = {
            1,        5,         25,        125,        625,        3125,        15625,
            78125,    390625,    1953125,   9765625,    48828125,   244140625,   1220703125};
        while (exponent > 0) {
            const int step = std::min(exponent, 13);
            multiply(powersOfFive[step]);
            exponent -= step;
        }
    }

    // Writes the decimal digits, most significant first, and returns their
    // number. `out` must hold 117 characters.
    int toDecimal(char* out) const {
        constexpr std::uint32_t chunkBase = 1000000000;  // nine digits
        std::uint32_t work[limbCount];
        std::copy(limbs_, limbs_ + size_, work);
        int size = size_;
        std::uint32_t chunks[13];
        int chunkCount = 0;
        while (size > 0) {
            std::uint64_t remainder = 0;
            for (int i = size - 1; i >= 0; --i) {
                const std::uint64_t current = (remainder << 32) | work[i];
                work[i] = static_cast<std::uint32_t>(current / chunkBase);
                remainder = current % chunkBase;
            }
            chunks[chunkCount++] = static_cast<std::uint32_t>(remainder);
            while (size > 0 && work[size - 1] == 0) --size;
        }
        int length = 0;
        char top[10];
        int topLength = 0;
        for (std::uint32_t v = chunks[chunkCount - 1]; v != 0; v /= 10) top[topLength++] = static_cast<char>('0' + v % 10);
        while (topLength > 0) out[length++] = top[--topLength];
        for (int c = chunkCount - 2; c >= 0; --c) {
            std::uint32_t v = chunks[c];
            for (int i = 8; i >= 0; --i) {
                out[length + i] = static_cast<char>('0' + v % 10);
                v /= 10;
            }
            length += 9;
        }
        return length;
    }

private:
    static constexpr int limbCount = 12;

    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (int i = 0; i < size_; ++i) {
            const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
            limbs_[i] = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_[size_++] = static_cast<std::uint32_t>(carry);
    }

    std::uint32_t limbs_[limbCount];
    int size_;
};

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
    // Fewer factors of 5 to multiply in for short binary fractions.
    const int trailingZeros = std::countr_zero(mantissa);
    mantissa >>= trailingZeros;
    binaryExponent += trailingZeros;

    // m = integer × 10^decimalScale exactly: M·2^e, or M·5^q·10^-q for e = -q.
    BigUnsigned integer(mantissa);
    int decimalScale = 0;
    if (binaryExponent >= 0) {
        integer.shiftLeft(binaryExponent);
    } else {
        integer.multiplyByPowerOfFive(-binaryExponent);
        decimalScale = binaryExponent;
    }
    char all[120];
    const int length = integer.toDecimal(all);

    DecimalExpansion result;
    result.exponent = length + decimalScale;
    if (length <= expansionDigits) {
        std::copy(all, all + length, result.digits.begin());
        std::fill(result.digits.begin() + length, result.digits.end(), '0');
        return result;
    }
    std::copy(all, all + expansionDigits, result.digits.begin());
    const char next = all[expansionDigits];
    const bool beyond = std::any_of(all + expansionDigits + 1, all + length, [](char c) { return c != '0'; });
    const bool lastOdd = ((result.digits[expansionDigits - 1] - '0') & 1) != 0;
    if (next > '5' || (next == '5' && (beyond || lastOdd))) {
        int i = expansionDigits - 1;
        while (i >= 0 && result.digits[i] == '9') result.digits[i--] = '0';
        if (i >= 0) {
            ++result.digits[i];
        } else {
            result.digits[0] = '1';
            ++result.exponent;
        }
    }
    return result;
}

}  // namespace veldris::detail
