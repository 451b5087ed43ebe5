/*
 * Checks the local-time formatting, duration text and local-day helpers of the date-time module
 * against fixed instants. Most tests run under LocalZone, which puts the process in a zone one
 * hour east of UTC and restores the earlier TZ afterwards. Expected strings are therefore the UTC
 * instant plus one hour. Zones are given as POSIX rule strings so no zone database is needed, and
 * the system's date command serves as an outside clock for the current-time formatters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "core/date_time.h"
#include "support/test_support.h"

using namespace quillmark;
using boost::gregorian::date;
using boost::posix_time::ptime;

namespace {

// 2024-03-15 13:05:09 UTC
constexpr time_t march15 = 1710507909;

// Runs the test in a given local zone; POSIX zone strings need no zone database.
class LocalZone : public ::testing::Test {
protected:
    // In POSIX zone text the offset is written west-positive, so -1 means one hour ahead of UTC.
    static constexpr const char* oneHourEast = "ONE-1";
    // Standard time one hour ahead of UTC, with summer time from the last Sunday of March to the
    // last Sunday of October at 03:00.
    static constexpr const char* centralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

    void SetUp() override
    {
        // An unset or empty TZ is kept as an empty string, which TearDown turns back into no TZ at
        // all.
        if (const char* value = std::getenv("TZ"))
            savedZone_ = value;
        qmtest::set_time_zone(oneHourEast);
    }
    void TearDown() override
    {
        if (savedZone_.empty())
            unsetenv("TZ");
        else
            setenv("TZ", savedZone_.c_str(), 1);
        // tzset rereads TZ so that the C library's local-time calls use the restored zone in later
        // tests.
        tzset();
    }

    // The system's own clock text, in the zone of the environment.
    static std::string dateCommand(const std::string& arguments)
    {
        // The shell runs date as a child process that inherits this process's environment, TZ
        // included; a failed start gives empty text.
        FILE* pipe = popen(("date " + arguments).c_str(), "r");
        if (!pipe)
            return std::string();
        char line[128] = {};
        // Only the first line of output is kept, at most 127 characters of it.
        const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
        pclose(pipe);
        std::string text = read ? line : "";
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

private:
    std::string savedZone_;
};

}  // namespace

TEST_F(LocalZone, FormatsInLocalTimeWithThePatternGiven)
{
    // 13:05:09 UTC plus the one-hour offset gives 14:05:09; the default pattern yields eight
    // digits, an underscore and six more digits.
    EXPECT_EQ("20240315_140509", formatDateTime(march15, default_date_time_pattern));
    EXPECT_EQ("2024-03-15 14:05:09", formatDateTime(march15, "%Y-%m-%d %H:%M:%S"));

    const auto timePoint = std::chrono::system_clock::from_time_t(march15) + std::chrono::milliseconds(999);
    // The 999 milliseconds are dropped, not rounded up to 14:05:10.
    EXPECT_EQ("20240315_140509", formatDateTime(timePoint));
    EXPECT_EQ("14:05", formatDateTime(timePoint, "%H:%M"));
}

TEST_F(LocalZone, PtimeIsTakenAsUtcAndLosesItsFractionTowardZero)
{
    using boost::posix_time::millisec;
    using boost::posix_time::time_duration;

    // The ptime is read as UTC, so 13:05:09.999 shows as 14:05:09 local with its fraction gone.
    EXPECT_EQ("20240315_140509", formatDateTime(ptime(date(2024, 3, 15), time_duration(13, 5, 9) + millisec(999))));
    EXPECT_EQ("19700101_010000", formatDateTime(ptime(date(1970, 1, 1), time_duration(0, 0, 0))));
    // Half a second before the epoch drops to the epoch itself, not a second earlier.
    EXPECT_EQ("19700101_010000", formatDateTime(ptime(date(1969, 12, 31), time_duration(23, 59, 59) + millisec(500))));
    // A whole second before the epoch is -1, which shows as 00:59:59 local.
    EXPECT_EQ("19700101_005959", formatDateTime(ptime(date(1969, 12, 31), time_duration(23, 59, 59))));
}

TEST_F(LocalZone, SpecialPtimesGiveNoText)
{
    EXPECT_EQ("", formatDateTime(ptime(boost::posix_time::not_a_date_time)));
    EXPECT_EQ("", formatDateTime(ptime(boost::posix_time::pos_infin)));
    EXPECT_EQ("", formatDateTime(ptime(boost::posix_time::neg_infin), "%Y"));
}

TEST_F(LocalZone, TextLongerThan47CharactersIsRefused)
{
    EXPECT_EQ(std::string(47, 'x'), formatDateTime(march15, std::string(47, 'x')));
    // The limit counts the expanded text: 48 literal characters are refused.
    EXPECT_EQ("", formatDateTime(march15, std::string(48, 'x')));
    // 40 characters plus the eight digits of %Y%m%d make 48, so this is refused even though the
    // pattern itself is shorter.
    EXPECT_EQ("", formatDateTime(march15, std::string(40, 'x') + "%Y%m%d"));
    // An empty pattern also gives empty text.
    EXPECT_EQ("", formatDateTime(march15, ""));
}

TEST_F(LocalZone, NowAgreesWithTheSystemClock)
{
    // Stamps of fixed width order like the times they show.
    const std::string localBefore = dateCommand("+%Y%m%d_%H%M%S");
    const std::string utcBefore = dateCommand("-u +%Y%m%d_%H-%M-%SUTC");
    const std::string local = formatDateTime();
    const std::string utc = formatUtcDateTime();
    const std::string localAfter = dateCommand("+%Y%m%d_%H%M%S");
    const std::string utcAfter = dateCommand("-u +%Y%m%d_%H-%M-%SUTC");

    // Empty output from a failed date command stops the test here instead of at the range checks.
    ASSERT_EQ(15u, localBefore.size());
    ASSERT_EQ(20u, utcBefore.size());
    EXPECT_EQ(local.size(), localBefore.size());
    EXPECT_EQ(utc.size(), utcBefore.size());
    EXPECT_TRUE(localBefore <= local && local <= localAfter) << localBefore << " " << local << " " << localAfter;
    EXPECT_TRUE(utcBefore <= utc && utc <= utcAfter) << utcBefore << " " << utc << " " << utcAfter;
}

TEST(FormatDuration, WritesHoursMinutesAndSeconds)
{
    using std::chrono::hours;
    using std::chrono::microseconds;
    using std::chrono::seconds;
    // Zero, any negative length and anything under one second give empty text. Partial seconds are
    // dropped and zero units are left out. Hours are not folded into days: 90061 s is 25 h, 1 min
    // and 1 s.
    const struct {
        microseconds duration;
        const char* expected;
    } cases[] = {
        {microseconds(0), ""},
        {microseconds(999999), ""},
        {microseconds(-1), ""},
        {seconds(-3661), ""},
        {microseconds(1000000), "1s"},
        {microseconds(1999999), "1s"},
        {seconds(60), "1m"},
        {seconds(61), "1m1s"},
        {hours(1), "1h"},
        {seconds(3605), "1h5s"},
        {seconds(3660), "1h1m"},
        {seconds(90061), "25h1m1s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, formatDuration(c.duration)) << c.duration.count();
}

TEST_F(LocalZone, StartOfDayIsLocalMidnight)
{
    // 14:05:09 local is 50709 seconds after local midnight, and 1710507909 - 50709 = 1710457200.
    EXPECT_EQ(1710457200, startOfDay(march15));  // 2024-03-14 23:00 UTC
    EXPECT_EQ(1710457200, startOfDay(1710457200));
    // The last second of the local day, 86399 seconds after its midnight, still maps to that
    // midnight.
    EXPECT_EQ(1710457200, startOfDay(1710543599));
}

TEST_F(LocalZone, StartOfDayKeepsTheDaylightSavingFlagOfTheTimeGiven)
{
    qmtest::set_time_zone(centralEurope);
    // Noon of the day summer time begins: midnight is taken as summer time too,
    // which puts it an hour before the real (winter-time) midnight.
    EXPECT_EQ(1711836000, startOfDay(1711879200));  // 2024-03-30 22:00 UTC
}

TEST_F(LocalZone, MakeTimePointFromLocalReadsStandardTime)
{
    using std::chrono::system_clock;
    // The fields are taken as local time, so 14:05:09 here is the same instant as march15.
    EXPECT_EQ(system_clock::from_time_t(march15), makeTimePointFromLocal(2024, 3, 15, 14, 5, 9));
    // Month 13 is January of the next year.
    EXPECT_EQ(makeTimePointFromLocal(2024, 1, 15, 14, 5, 9), makeTimePointFromLocal(2023, 13, 15, 14, 5, 9));

    qmtest::set_time_zone(centralEurope);
    // The fields are read as winter time even in summer: 12:00 CET is 11:00 UTC.
    EXPECT_EQ(system_clock::from_time_t(1719831600), makeTimePointFromLocal(2024, 7, 1, 12, 0, 0));
}
