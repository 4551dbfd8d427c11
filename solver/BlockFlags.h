#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace solver {

// The packing scans compare a block of entries at once, in a form that the compiler turns into vector
// compares, and write one flag per entry: a byte that is 0 or 1.
inline constexpr int ScanBlock = 16;
using BlockFlags = std::uint8_t[ScanBlock];

static_assert(std::endian::native == std::endian::little, "the flags of a block are read lowest lane first");

// The lowest lane whose flag is set, or -1.
inline int firstLane(const BlockFlags& flags)
{
    std::uint64_t low, high;
    std::memcpy(&low, flags, sizeof low);
    std::memcpy(&high, flags + 8, sizeof high);
    if (low != 0)
        return std::countr_zero(low) / 8;
    if (high != 0)
        return 8 + std::countr_zero(high) / 8;
    return -1;
}

// The flags as the bits of a mask, lane l in bit l.
inline std::uint32_t laneMask(const BlockFlags& flags)
{
    // A product with one bit of each byte set gathers eight flags of 0 or 1 in its top byte, the first in
    // the lowest bit, without carries.
    constexpr std::uint64_t gather = 0x0102040810204080;
    std::uint64_t low, high;
    std::memcpy(&low, flags, sizeof low);
    std::memcpy(&high, flags + 8, sizeof high);
    return static_cast<std::uint32_t>((low * gather) >> 56 | (high * gather) >> 56 << 8);
}

// The mask of the first count lanes (0..16), for a block that runs past the end of its list.
inline std::uint32_t firstLanes(int count) { return count >= ScanBlock ? 0xFFFF : (1u << count) - 1; }

// Calls visit(first + lane) for each lane of the mask, the lowest first.
template <typename Visit> void forEachLane(std::uint32_t mask, int first, Visit visit)
{
    for (; mask != 0; mask &= mask - 1)
        visit(first + std::countr_zero(mask));
}

} // namespace solver
