#pragma once

#include <cstdint>
#include <random>

namespace Standin::Game {

// The game's dice: one seeded engine whose raw output the standard fixes, so that a seed gives the
// same game on every machine (the library's distributions may differ between libraries).
class GameRandom {
public:
    explicit GameRandom(std::uint32_t seed) : m_engine(seed) {}

    // A whole number in [low, high].
    std::int64_t Between(std::int64_t low, std::int64_t high)
    {
        if (high <= low)
            return low;
        return low + static_cast<std::int64_t>(m_engine() % static_cast<std::uint64_t>(high - low + 1));
    }
    // True once in `outOf` times.
    bool OneIn(std::int64_t outOf) { return Between(1, outOf) == 1; }

private:
    std::mt19937 m_engine;
};

} // namespace Standin::Game
