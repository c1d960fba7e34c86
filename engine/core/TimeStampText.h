#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>

namespace Tamsel {

// Time values that the server sends and records keep are UTC, counted in units of 100 ns since
// 1582-10-15 00:00:00 (the UTC time value of the engine's DateTime). The text is the local time as
// "%Y-%m-%d %H:%M:%S"; 0 or less means "no date" and reads "N/A", as does a time the system cannot
// express in local time.
String TimeStampToText(std::int64_t utcTime);

} // namespace Tamsel
