#pragma once

#include "solver/LoadPlan.h"
#include "solver/PackingContext.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

// Fingerprints of solver results: one short line that changes whenever any placement or figure of the
// result does. The packing count is left out on purpose: how many candidates a search tried is not part
// of its result.
namespace fingerprint {

class Hash {
public:
    void mix(std::int64_t value)
    {
        for (int i = 0; i < 8; ++i) {
            m_hash ^= static_cast<std::uint64_t>(value >> (8 * i)) & 0xff;
            m_hash *= 1099511628211ull;
        }
    }
    void mix(std::initializer_list<std::int64_t> values)
    {
        for (const std::int64_t v : values)
            mix(v);
    }
    std::uint64_t value() const { return m_hash; }

private:
    std::uint64_t m_hash = 14695981039346656037ull; // FNV-1a
};

inline std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline std::string format(std::uint64_t hash, int placed, float score)
{
    char text[64];
    std::snprintf(text, sizeof text, "hash=%016llx placed=%d score=%08x", static_cast<unsigned long long>(hash), placed,
        bitsOf(score));
    return text;
}

// The packing of one container: every placed box in loading order with its position and extents, the
// placed count and the bits of the score.
inline std::string ofPacking(const solver::PackingContext& ctx)
{
    Hash hash;
    int placed = 0;
    for (int p = 1; p <= ctx.packCount; ++p) {
        const int b = ctx.packOrder[p];
        if (b < 1 || !ctx.packPlaced[b])
            continue;
        ++placed;
        hash.mix({ b, ctx.packX[b], ctx.packY[b], ctx.packZ[b], ctx.packDX[b], ctx.packDY[b], ctx.packDZ[b] });
    }
    return format(hash.value(), placed, ctx.packTotals.currentScore);
}

// A whole plan: every box unit's container, loading number, position and extents, every container's
// loads, and the bits of the plan score.
inline std::string ofPlan(const solver::LoadPlan& plan, int contCount, int boxCount)
{
    Hash hash;
    for (int c = 1; c <= contCount; ++c)
        hash.mix({ plan.BoxLoad[c], plan.WgtLoad[c], plan.NoseLoad[c], plan.TailLoad[c],
            static_cast<std::int64_t>(bitsOf(static_cast<float>(plan.WolLoad[c]))),
            static_cast<std::int64_t>(bitsOf(static_cast<float>(plan.CostLoad[c]))) });
    for (int n = 1; n <= boxCount; ++n)
        hash.mix({ plan.ContNo[n], plan.LoadNo[n], plan.PosX[n], plan.PosY[n], plan.PosZ[n], plan.PosLh[n],
            plan.PosWh[n], plan.PosHh[n] });
    return format(hash.value(), plan.BoxPlaced, plan.Score);
}

} // namespace fingerprint
