/*
 * Time values become text by breaking them down to a calendar with localtime_r or gmtime_r and
 * passing that to strftime through one 48-byte buffer. The ptime and system_clock overloads reduce
 * to whole seconds since 1970 and reuse the time_t form. The forms without arguments read the
 * current UTC clock first.
 */
#include "core/date_time.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace quillmark {

const char* const default_date_time_pattern = "%Y%m%d_%H%M%S";

namespace {

std::string formatCalendarTime(const std::tm& calendar, const std::string& pattern)
{
    // strftime returns 0 when the text and its terminator do not fit, so anything past 47
    // characters gives the empty string.
    char buffer[48];
    const std::size_t written = std::strftime(buffer, sizeof buffer, pattern.c_str(), &calendar);
    return std::string(buffer, written);
}

time_t currentTime()
{
    const boost::posix_time::ptime epoch(boost::gregorian::date(1970, 1, 1));
    // Whole seconds since 1970 from the UTC clock; the fraction is dropped.
    return static_cast<time_t>((boost::posix_time::microsec_clock::universal_time() - epoch).total_seconds());
}

}  // namespace

std::string formatDateTime(time_t t, const std::string& pattern)
{
    std::tm calendar{};
    if (!localtime_r(&t, &calendar))
        return std::string();
    return formatCalendarTime(calendar, pattern);
}

std::string formatDateTime(const boost::posix_time::ptime& t, const std::string& pattern)
{
    // Not-a-date-time and the infinities name no moment.
    if (t.is_special())
        return std::string();
    const boost::posix_time::ptime epoch(boost::gregorian::date(1970, 1, 1));
    // The difference from 1970 is taken as UTC seconds, and localtime_r then shows it in local
    // time.
    return formatDateTime(static_cast<time_t>((t - epoch).total_seconds()), pattern);
}

std::string formatDateTime(const std::chrono::system_clock::time_point& t, const std::string& pattern)
{
    return formatDateTime(std::chrono::system_clock::to_time_t(t), pattern);
}

std::string formatDateTime(const std::chrono::system_clock::time_point& t)
{
    return formatDateTime(t, default_date_time_pattern);
}

std::string formatDateTime(const boost::posix_time::ptime& t)
{
    return formatDateTime(t, default_date_time_pattern);
}

std::string formatDateTime()
{
    return formatDateTime(currentTime(), default_date_time_pattern);
}

std::string formatUtcDateTime()
{
    const time_t now = currentTime();
    std::tm calendar{};
    if (!gmtime_r(&now, &calendar))
        return std::string();
    return formatCalendarTime(calendar, "%Y%m%d_%H-%M-%SUTC");
}

std::string formatDuration(const std::chrono::microseconds& d)
{
    constexpr long long hour = 3600000000LL;
    constexpr long long minute = 60000000LL;
    constexpr long long second = 1000000LL;

    // Example: 90061 s is 90061000000 us; the remainder within the hour is 61000000 and within the
    // minute 1000000, giving 25h1m1s. Sub-second parts are dropped, and a negative duration gives
    // the empty string.
    const long long total = d.count();
    const long long withinHour = total % hour;
    const long long withinMinute = withinHour % minute;

    std::string text;
    if (total >= hour)
        text += std::to_string(total / hour) + "h";
    if (withinHour >= minute)
        text += std::to_string(withinHour / minute) + "m";
    if (withinMinute >= second)
        text += std::to_string(withinMinute / second) + "s";
    return text;
}

time_t startOfDay(time_t t)
{
    std::tm calendar{};
    if (!localtime_r(&t, &calendar))
        return static_cast<time_t>(-1);
    calendar.tm_hour = 0;
    calendar.tm_min = 0;
    calendar.tm_sec = 0;
    // mktime reads tm_isdst as localtime_r set it, so the result is midnight of that same local
    // day.
    return std::mktime(&calendar);
}

std::chrono::system_clock::time_point makeTimePointFromLocal(int year, int month, int day, int hour,
                                                             int minute, int second)
{
    std::tm calendar{};
    calendar.tm_year = year - 1900;
    calendar.tm_mon = month - 1;
    calendar.tm_mday = day;
    calendar.tm_hour = hour;
    calendar.tm_min = minute;
    calendar.tm_sec = second;
    // mktime normalises fields that are out of range, so month 13 becomes January of the next
    // year.
    return std::chrono::system_clock::from_time_t(std::mktime(&calendar));
}

}  // namespace quillmark
