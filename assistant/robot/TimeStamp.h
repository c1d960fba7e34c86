#pragma once

#include "engine/core/STLAllocator.h"

// The local time now as "%d-%02d-%02d_%02d-%02d-%02d_%03d" (year, month, day, hour, minute, second,
// millisecond): the start of every screenshot's and recognition image's file name, from which the
// screenshot cleaner reads the age back.
Tamsel::String GetTimeStamp();
