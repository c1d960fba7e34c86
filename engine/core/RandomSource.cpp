#include "engine/core/RandomSource.h"

namespace Tamsel {

RandomSource::RandomSource() : m_engine(std::random_device{}()) {}

RandomSource::RandomSource(std::uint32_t seed) : m_engine(seed) {}

void RandomSource::Seed(std::uint32_t seed)
{
    std::lock_guard lock(m_mutex);
    m_engine.seed(seed);
}

std::int32_t RandomSource::Next()
{
    std::lock_guard lock(m_mutex);
    return static_cast<std::int32_t>(m_engine() & 0x7FFFFFFFu);
}

std::int32_t RandomSource::Between(std::int32_t low, std::int32_t high)
{
    if (high <= low) {
        return low;
    }
    std::uniform_int_distribution<std::int32_t> pick(low, high);
    std::lock_guard lock(m_mutex);
    return pick(m_engine);
}

} // namespace Tamsel
