// Tests on the eight bytes of a 64-bit word at once, for scans that pass
// over long runs of ordinary text bytes eight at a time, and on sixteen
// bytes at once where the host has a vector unit.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veldris::wordbytes {

inline constexpr std::uint64_t ones = 0x0101010101010101u;
inline constexpr std::uint64_t highBits = 0x8080808080808080u;

// The eight bytes from `p` as one word (any alignment).
inline std::uint64_t load(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Whether any byte of `w` lies below `limit` (at most 128).
constexpr bool anyBelow(std::uint64_t w, unsigned char limit) { return ((w - ones * limit) & ~w & highBits) != 0; }

// Whether any byte of `w` equals `byte`.
constexpr bool anyEqual(std::uint64_t w, unsigned char byte) {
    const std::uint64_t x = w ^ (ones * byte);
    return ((x - ones) & ~x & highBits) != 0;
}

// The high bit of each byte of `w` that equals `byte`, and no other bit
// (exact in every byte, unlike anyEqual's borrow).
constexpr std::uint64_t equalMask(std::uint64_t w, unsigned char byte) {
    const std::uint64_t x = w ^ (ones * byte);
    const std::uint64_t low7 = ~highBits;
    return ~(((x & low7) + low7) | x) & highBits;
}

// The high bit of each byte of `w` that lies below `limit` (at most 128),
// and no other bit.
constexpr std::uint64_t belowMask(std::uint64_t w, unsigned char limit) {
    const std::uint64_t low7 = ~highBits;
    return ~(((w & low7) + ones * (0x80u - limit)) | w) & highBits;
}

// The place (0 to 7, in memory order) of the first byte marked in a mask
// of high bits that is not 0.
inline std::size_t firstMarked(std::uint64_t mask) {
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
    else
        return static_cast<std::size_t>(std::countl_zero(mask)) / 8;
}

// How many bytes a mask of high bits marks. Summed by one multiply: a
// popcount call costs more where the target lacks the instruction.
constexpr int countMarked(std::uint64_t mask) { return static_cast<int>(((mask >> 7) * ones) >> 56); }

// The eight bytes of `w` stored at `p` (any alignment).
inline void store(char* p, std::uint64_t w) { std::memcpy(p, &w, sizeof w); }

// Whether any byte of `w` has its high bit set (lies at 128 or above).
constexpr bool anyHigh(std::uint64_t w) { return (w & highBits) != 0; }

// How many of the first four bytes of `w` (as they lie in memory) are
// digits before any other byte: 0 to 4. Each byte less '0' is a digit's
// value below 10; adding 0x80 - 10 sets the high bit of any other, and a
// byte of 0x8A or more carries into the byte behind it, which only marks
// one more behind the first.
constexpr unsigned leadingDigits4(std::uint64_t w) {
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    const std::uint32_t x = static_cast<std::uint32_t>(w) ^ 0x30303030u;
    const std::uint32_t others = (static_cast<std::uint32_t>(x + 0x76767676u) | x) & 0x80808080u;
    return static_cast<unsigned>(std::countr_zero(std::uint64_t{others} | std::uint64_t{1} << 32)) / 8;
}
// The same for all eight bytes of `w`: 0 to 8.
constexpr unsigned leadingDigits8(std::uint64_t w) {
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    const std::uint64_t x = w ^ ones * '0';
    const std::uint64_t others = ((x + ones * 0x76) | x) & highBits;
    return static_cast<unsigned>(std::countr_zero(others)) / 8;
}

// The value of the first `count` (0 to 8) bytes of `w`, each a digit's
// value (0 to 9) in its low four bits, the first in memory the highest;
// the bytes behind them are not looked at. The digits go to the top of the
// word, zeros (leading zeros) in front, then pairs, fours and the eight are
// joined by one multiply each: a byte times 10 * 256 + 1 adds ten times
// itself to the byte above. Up to four digits take half the word.
constexpr std::uint32_t digitsValue(std::uint64_t w, std::size_t count) {
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    if (count <= 4) [[likely]] {
        // Shifted in two steps: no digits (count 0) shift all bytes out.
        auto x = static_cast<std::uint32_t>(w << 32 >> 8 * count) & 0x0F0F0F0Fu;
        x = (x * (10 * 0x100 + 1)) >> 8 & 0x00FF00FFu;
        return (x * (100 * 0x10000 + 1)) >> 16;
    }
    std::uint64_t x = (w << (64 - 8 * count)) & 0x0F0F0F0F0F0F0F0Fu;
    x = (x * (10 * 0x100 + 1)) >> 8 & 0x00FF00FF00FF00FFu;
    x = (x * (100 * 0x10000 + 1)) >> 16 & 0x0000FFFF0000FFFFu;
    return static_cast<std::uint32_t>((x * (10000 * 0x100000000u + 1)) >> 32);
}

// Sixteen bytes as one value, compared all at once by the host's vector
// unit. A comparison gives 0xFF in each byte where it holds, 0 elsewhere.
using Bytes16 = unsigned char __attribute__((vector_size(16)));
using Compared16 = signed char __attribute__((vector_size(16)));

// The sixteen bytes from `p` (any alignment).
inline Bytes16 load16(const char* p) {
    Bytes16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The first eight of sixteen bytes as one word.
inline std::uint64_t firstWord(Compared16 v) {
    std::uint64_t w;
    std::memcpy(&w, &v, sizeof w);
    return w;
}

// The places where a comparison holds as bits, bit i for byte i, one byte
// at a time: the way of a host without a vector unit's own instruction.
inline unsigned markedBitsByteByByte(Compared16 compared) {
    unsigned bits = 0;
    for (int i = 0; i < 16; ++i) bits |= static_cast<unsigned>(compared[i] & 1) << i;
    return bits;
}

// The same by one instruction where the host has it.
inline unsigned markedBits(Compared16 compared) {
#if defined(__SSE2__)
    return static_cast<unsigned>(_mm_movemask_epi8(std::bit_cast<__m128i>(compared)));
#else
    return markedBitsByteByByte(compared);
#endif
}

// `size` bytes copied from `from` to `to`: a usual line's length (65 to
// 80 bytes) as five pieces of sixteen in line, the last one overlapping
// the one before, since a call of memcpy costs more than the bytes; any
// other length by memcpy.
inline void copyLineBytes(char* to, const char* from, std::size_t size) {
    if (size <= 64 || size > 80) {
        std::memcpy(to, from, size);
        return;
    }
    const auto piece = [&](std::size_t at) { std::memcpy(to + at, from + at, 16); };
    piece(0);
    piece(16);
    piece(32);
    piece(48);
    piece(size - 16);
}

}  // namespace veldris::wordbytes
