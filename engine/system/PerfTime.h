#pragma once

#include <cstdint>

namespace Tamsel {

// The high-resolution clock: monotonic time of the engine clock, in seconds and in milliseconds.
long double GetPerfTimeSeconds();
std::int64_t GetPerfTimeMs();

} // namespace Tamsel
