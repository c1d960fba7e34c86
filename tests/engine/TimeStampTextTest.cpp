#include "engine/core/TimeStampText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

using Tamsel::TimeStampToText;

namespace {

// 100-ns units from 15 October 1582 to 1 January 1970.
constexpr std::int64_t kUnixEpoch = 0x01b21dd213814000LL;
constexpr std::int64_t kPerSecond = 10'000'000;

// Runs a test in the given time zone and restores the previous one.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* tz = std::getenv("TZ"))
            m_previous = tz;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_previous)
            setenv("TZ", m_previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_previous;
};

} // namespace

TEST(TimeStampText, NeverIsNotAvailable)
{
    for (std::int64_t value : {std::int64_t{0}, std::int64_t{-1}, std::numeric_limits<std::int64_t>::min()})
        EXPECT_EQ(TimeStampToText(value), "N/A") << value;
}

TEST(TimeStampText, ShowsTheLocalTime)
{
    // 2016-01-02 09:05:03.7 UTC; the fraction is cut off.
    const std::int64_t value = kUnixEpoch + 1451725503LL * kPerSecond + 7'000'000;
    {
        ScopedTimeZone utc("UTC");
        EXPECT_EQ(TimeStampToText(value), "2016-01-02 09:05:03");
    }
    {
        ScopedTimeZone beijing("CST-8");
        EXPECT_EQ(TimeStampToText(value), "2016-01-02 17:05:03");
    }
}

TEST(TimeStampText, AnyPositiveValueGivesADate)
{
    // Values from a peer can be anything; the text is still a date.
    ScopedTimeZone utc("UTC");
    EXPECT_EQ(TimeStampToText(1), "1582-10-15 00:00:00");
    EXPECT_EQ(TimeStampToText(std::numeric_limits<std::int64_t>::max()), "30810-06-28 02:48:05");
}
