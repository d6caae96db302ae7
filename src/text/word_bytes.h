// Tests on the eight bytes of a 64-bit word at once, for scans that pass
// over long runs of ordinary text bytes eight at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// A mask of high bits without its first marked byte (in memory order).
constexpr std::uint64_t withoutFirst(std::uint64_t mask) {
    if constexpr (std::endian::native == std::endian::little)
        return mask & (mask - 1);
    else
        return mask ^ std::bit_floor(mask);
}

// How many bytes a mask of high bits marks. Summed by one multiply: a
// popcount call costs more where the target lacks the instruction.
constexpr int countMarked(std::uint64_t mask) { return static_cast<int>(((mask >> 7) * ones) >> 56); }

// The eight bytes of `w` stored at `p` (any alignment).
inline void store(char* p, std::uint64_t w) { std::memcpy(p, &w, sizeof w); }

// Whether any byte of `w` has its high bit set (lies at 128 or above).
constexpr bool anyHigh(std::uint64_t w) { return (w & highBits) != 0; }

}  // namespace veldris::wordbytes
