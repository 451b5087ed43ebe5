#pragma once
// Times as text and back, for log stamps and display.

#include <chrono>
#include <ctime>
#include <string>

#include <boost/date_time/posix_time/ptime.hpp>

namespace quillmark {

// The stamp of the stream log's records: 20240315_140509.
extern const char* const default_date_time_pattern;

// Local time written with a strftime pattern; the empty string when the time
// cannot be broken down or the text would exceed 47 characters.
std::string formatDateTime(time_t t, const std::string& pattern);
std::string formatDateTime(const boost::posix_time::ptime& t, const std::string& pattern);  // t is UTC
std::string formatDateTime(const std::chrono::system_clock::time_point& t, const std::string& pattern);
std::string formatDateTime(const std::chrono::system_clock::time_point& t);
std::string formatDateTime(const boost::posix_time::ptime& t);
// Now, local time, default pattern.
std::string formatDateTime();

// Now in UTC as "%Y%m%d_%H-%M-%SUTC" (20240315_11-05-09UTC); Log::formatDateTime
// forwards here.
std::string formatUtcDateTime();

// "25h1m1s"; zero parts are left out, the empty string below one second.
std::string formatDuration(const std::chrono::microseconds& d);

// 00:00:00 local time of the day of t.
time_t startOfDay(time_t t);
// The moment of local calendar fields (month 1..12), normalised by mktime.
std::chrono::system_clock::time_point makeTimePointFromLocal(int year, int month, int day, int hour,
                                                             int minute, int second);

}  // namespace quillmark
