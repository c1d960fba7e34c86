#pragma once

#include "engine/core/STLAllocator.h"

#include <cstddef>
#include <cstdint>

// How a sub-group of `troops` is shared out over `points` picked points: the taps on each point in
// order. An even share each (at least one), the last point taking what is left; with fewer troops
// than points only the first ones get one. Empty for no troops or no points.
Tamsel::Vector<std::int32_t> SpreadTaps(std::int32_t troops, std::size_t points);
