#pragma once

#include <cstdint>
#include <mutex>
#include <random>

namespace Tamsel {

// A seedable source of uniform random integers. Every random choice of the game logic (server
// index, click pauses, drop counts, drop points) draws from one of these, so a test that seeds it
// sees the same choices on every run. Safe to share between threads.
class RandomSource {
public:
    // Seeded from the system's entropy source.
    RandomSource();
    explicit RandomSource(std::uint32_t seed);

    void Seed(std::uint32_t seed);

    // A uniform integer in [0, 2^31 - 1], the range the C library's rand() promises at most.
    std::int32_t Next();
    // A uniform integer in [low, high] (both included); low when high < low.
    std::int32_t Between(std::int32_t low, std::int32_t high);

private:
    std::mutex m_mutex;
    std::mt19937 m_engine;
};

} // namespace Tamsel
