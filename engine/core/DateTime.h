#pragma once

#include <Poco/DateTime.h>
#include <Poco/DateTimeFormat.h>
#include <Poco/DateTimeFormatter.h>
#include <Poco/DateTimeParser.h>
#include <Poco/LocalDateTime.h>
#include <Poco/MemoryStream.h>
#include <Poco/NumberFormatter.h>
#include <Poco/Timespan.h>
#include <Poco/Timestamp.h>
#include <Poco/Timezone.h>

namespace Tamsel {

// Poco's date-time types and helpers, under the engine's names.
using DateTime = Poco::DateTime;
using LocalDateTime = Poco::LocalDateTime;
using Timespan = Poco::Timespan;
using Timestamp = Poco::Timestamp;
using Timezone = Poco::Timezone;
using DateTimeFormat = Poco::DateTimeFormat;
using DateTimeFormatter = Poco::DateTimeFormatter;
using DateTimeParser = Poco::DateTimeParser;
using NumberFormatter = Poco::NumberFormatter;
using MemoryInputStream = Poco::MemoryInputStream;
using MemoryOutputStream = Poco::MemoryOutputStream;

// The current time from the engine clock (so tests and sped-up runs see their own time), rather
// than from the operating system as Poco's default constructors do.
Timestamp NowTimestamp();
DateTime NowDateTime();
LocalDateTime NowLocalDateTime();

} // namespace Tamsel
