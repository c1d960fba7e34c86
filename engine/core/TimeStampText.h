#pragma once

#include "engine/core/STLAllocator.h"

#include <cstdint>

namespace Tamsel {

// Time values that the server sends and the records keep are UTC in units of 100 ns since
// 15 October 1582 (the value DateTime::utcTime holds). The text is the local time as
// "%Y-%m-%d %H:%M:%S", or "N/A" for 0 and negative values, which mean "never".
String TimeStampToText(std::int64_t utcTime);

} // namespace Tamsel
