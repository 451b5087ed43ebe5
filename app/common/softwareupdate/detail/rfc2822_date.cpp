/*
 * Parses RSS dates with one case-insensitive pattern whose captures feed helpers for the month,
 * the year and a named zone's offset. parseRfc2822Date then checks the date and time and applies
 * the offset, returning an invalid QDateTime for any mismatch.
 */
#include "softwareupdate/detail/rfc2822_date.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace SoftwareUpdate {
namespace detail {

namespace {

const QRegularExpression& datePattern() {
    // day-of-week "," day month year hour ":" minute [":" second] [zone] [comment]
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(?:(mon|tue|wed|thu|fri|sat|sun)\s*,\s*)?(\d{1,2})\s+([a-z]{3})\s+(\d{2,4})\s+)"
                       R"((\d{1,2}):(\d{2})(?::(\d{2}))?\s*(?:([+-])(\d{2})(\d{2})|([a-z]+))?\s*(?:\([^()]*\)\s*)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

int monthNumber(const QString& name) {
    static const QStringList months{"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    // An unknown name gives 0, which makes the QDate, and so the result, invalid.
    return months.indexOf(name.toLower()) + 1;
}

// Two-digit years: 00-49 are this century's, three-digit years count from 1900.
int fullYear(const QString& digits) {
    const int year = digits.toInt();
    // For example "99" gives 1999, "07" gives 2007 and "107" gives 2007.
    if (digits.size() == 2)
        return year < 50 ? 2000 + year : 1900 + year;
    if (digits.size() == 3)
        return 1900 + year;
    return year;
}

// Offset in hours of the zone names; letters of other zones carry no offset.
int zoneHours(const QString& zone) {
    static const QHash<QString, int> zones{{"ut", 0},   {"utc", 0},  {"gmt", 0},  {"z", 0},
                                           {"edt", -4}, {"est", -5}, {"cdt", -5}, {"cst", -6},
                                           {"mdt", -6}, {"mst", -7}, {"pdt", -7}, {"pst", -8}};
    return zones.value(zone.toLower(), 0);
}

}  // namespace

QDateTime parseRfc2822Date(const QString& text) {
    const QRegularExpressionMatch match = datePattern().match(text);
    if (!match.hasMatch())
        return {};
    // Captures: 2 day, 3 month, 4 year, 5 hour, 6 minute, 7 seconds, 8 offset sign, 9 and 10
    // offset hours and minutes, 11 zone name. Absent seconds read as 0, and the weekday in capture
    // 1 is never checked against the date.
    const QDate date(fullYear(match.captured(4)), monthNumber(match.captured(3)), match.captured(2).toInt());
    // QTime has no leap second, so 60 is as invalid as 61.
    const QTime time(match.captured(5).toInt(), match.captured(6).toInt(), match.captured(7).toInt());
    if (!date.isValid() || !time.isValid())
        return {};

    int offsetSeconds = 0;
    if (!match.captured(8).isEmpty()) {
        const int minutes = match.captured(10).toInt();
        if (minutes > 59)
            return {};
        // For "-0530": (5 * 60 + 30) * 60 = 19800 seconds, negated to -19800.
        offsetSeconds = (match.captured(9).toInt() * 60 + minutes) * 60;
        if (match.captured(8) == QLatin1String("-"))
            offsetSeconds = -offsetSeconds;
    } else if (!match.captured(11).isEmpty()) {
        offsetSeconds = zoneHours(match.captured(11)) * 3600;
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds);
}

}  // namespace detail
}  // namespace SoftwareUpdate
