#pragma once

#include <cstdint>

namespace solver {

// The solver's seedable generator. Results are repeatable for a seed only with exactly this
// linear congruential step and this way of drawing below n, so nothing else may stand in for it.
class RandomGenerator {
public:
    void setSeed(std::uint32_t seed) { m_seed = seed; }
    void setSeed(std::int32_t seed) { m_seed = static_cast<std::uint32_t>(seed); }
    std::uint32_t seed() const { return m_seed; }

    // Uniform in 0..n-1 (0 when n is 0): advance the state, then take the high 32 bits of state x n.
    std::uint32_t next(std::uint32_t n)
    {
        m_seed = m_seed * 134775813u + 1u;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(m_seed) * n) >> 32);
    }

private:
    std::uint32_t m_seed = 0;
};

} // namespace solver
