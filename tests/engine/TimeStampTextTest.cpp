#include "engine/core/TimeStampText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Sets the process's time zone for one test and puts the old one back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_previous = old;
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

// 2015-11-28 12:34:56 UTC.
constexpr std::int64_t kSample = 136680068960000000;

} // namespace

TEST(TimeStampText, ShowsTheLocalTimeOfTheUtcValue)
{
    struct Case {
        const char* zone;
        std::int64_t time;
        const char* text;
    };
    const Case cases[] = {
        {"UTC0", kSample, "2015-11-28 12:34:56"},
        {"UTC0", kSample + 9'999'999, "2015-11-28 12:34:56"}, // parts of a second are cut off
        {"CST-8", kSample, "2015-11-28 20:34:56"},           // eight hours east
        {"EST5", kSample, "2015-11-28 07:34:56"},
        {"UTC0", 122192927995000000, "1969-12-31 23:59:59"}, // half a second before 1970
        {"UTC0", 1, "1582-10-15 00:00:00"},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(Tamsel::TimeStampToText(c.time), c.text) << c.zone << " " << c.time;
    }
}

TEST(TimeStampText, NoDateReadsNA)
{
    for (std::int64_t time : {std::int64_t{0}, std::int64_t{-1}, INT64_MIN})
        EXPECT_EQ(Tamsel::TimeStampToText(time), "N/A") << time;
}
