/*
 * Turns counts, durations, dates, sizes, speeds, distances, prices and pictures into display text
 * with Qt's locale and translation calls, and turns text back into dates and pictures. Count texts
 * truncate rather than round: floorDiv gives the tenths and withTenths prints them. Relative
 * durations pick the largest whole unit and round within it. The date patterns and the AM/PM flag
 * are built once, on first use.
 */
#include "base/transform.h"

#include <cmath>

#include <QDataStream>
#include <QRegularExpression>
#include <QTime>

#include "core/text.h"
#include "emoji/emoji_matcher.h"
#include "emoji/emoji_table.h"

namespace Base {

namespace {

// C++ division truncates toward zero, and this function moves negative results down to the floor
// instead. For -1550 / 100 the quotient is -15 with a remainder of -50, so it becomes -16.
qint64 floorDiv(qint64 value, qint64 divisor) {
    qint64 quotient = value / divisor;
    if (value % divisor != 0 && value < 0)
        --quotient;
    return quotient;
}

// Tenths of the unit, written with a point whatever the locale: 1k, 1.1k.
QString withTenths(qint64 tenths, const char* unit) {
    // QString::number ignores the locale: 15 tenths gives "1.5" and 120 gives "12".
    const QString number = tenths % 10 == 0 ? QString::number(tenths / 10) : QString::number(tenths / 10.0, 'f', 1);
    return number + QLatin1String(unit);
}

QString thousands(int value) {
    // 1550 gives 15 tenths, "1.5k"; 12345 gives 123 tenths, "12.3k".
    return withTenths(floorDiv(value, 100), "k");
}

QString millions(int value) {
    // 1250000 gives 12 tenths of a million, "1.2m".
    return withTenths(floorDiv(value, 100000), "m");
}

QString capitalized(const QLocale& locale, const QString& text) {
    if (text.isEmpty())
        return text;
    // Only the first character goes through the locale's upper-casing; the rest is kept.
    return locale.toUpper(text.left(1)) + text.mid(1);
}

// The seconds shown for 10 to 59: down to the ten for the digits 0 to 2 and
// from 50, else up.
int roundedSeconds(int seconds) {
    // 22 gives 20, 23 gives 30, and 57 gives 50, because from 50 the value always rounds down and
    // never reaches 60.
    const int digit = seconds % 10;
    if (digit <= 2 || seconds >= 50)
        return seconds - digit;
    return seconds - digit + 10;
}

}  // namespace

Transform::Transform(QObject* parent) : QObject(parent) {}

QString Transform::countToString(int value) {
    // Negative values take this branch too and print unchanged.
    if (value < 1000)
        return QString::number(value);
    if (value < 100000)
        return thousands(value);
    // Whole thousands, truncated: 123456 gives "123k".
    if (value < 1000000)
        return QStringLiteral("%1k").arg(value / 1000);
    return millions(value);
}

QString Transform::countToString(int value, int cutomOrder) {
    // The magnitude is the digit count minus one: 1500 gives 3, and zero or less gives 0. With
    // value 1500 and order 3 the two are within two, giving "1.5k". With value 50 and order 6 they
    // are five apart, so millions(50) gives "0m".
    const int magnitude = value <= 0 ? 0 : static_cast<int>(std::floor(std::log10(value)));
    if (std::abs(magnitude - cutomOrder) <= 2)
        return countToString(value);
    switch (cutomOrder) {
    case 3:
    case 4:
        return thousands(value);
    case 5:
        return QStringLiteral("%1k").arg(floorDiv(value, 1000));
    case 6:
    case 7:
        return millions(value);
    case 8:
        return QStringLiteral("%1m").arg(floorDiv(value, 1000000));
    default:
        // Orders other than 3 to 8 print the plain number.
        return QString::number(value);
    }
}

QString Transform::doubleToString(double value, uint precision) {
    const QLocale locale;
    QString text = locale.toString(value, 'f', static_cast<int>(precision));
    // With precision 2, "3.00" drops the zeros and the separator to give "3", while "3.50" stays.
    if (precision > 0 && text.endsWith(QString(static_cast<int>(precision), locale.zeroDigit())))
        text.chop(static_cast<int>(precision) + 1);
    return text;
}

QString Transform::timeToString(qint64 time, const QString& format) {
    // Hours and days are totals that may exceed a day; minutes and seconds stay within their unit.
    const qint64 hours = time / 3600000;
    const int minutes = static_cast<int>(time / 60000 % 60);
    const int seconds = static_cast<int>(time / 1000 % 60);
    const qint64 days = time / 86400000;

    const bool remain = format == QLatin1String("remain");
    const bool left = format == QLatin1String("left");
    const bool remainShort = format == QLatin1String("remain-short");
    if (!remain && !left && !remainShort) {
        // A clock format cannot show 24 hours or more, so the result is empty.
        if (hours >= 24)
            return QString();
        return QTime(static_cast<int>(hours), minutes, seconds, static_cast<int>(time % 1000)).toString(format);
    }

    // Days are truncated: 36 hours gives 1 day.
    if (days >= 1) {
        const int n = static_cast<int>(days);
        return remainShort ? tr("%1 d").arg(n) : left ? tr("%n day(s) ago", nullptr, n) : tr("%n day(s)", nullptr, n);
    }
    if (hours >= 1) {
        // Over 30 minutes rounds the hours up: 1h31m gives 2, and 1h30m gives 1.
        const int n = static_cast<int>(hours) + (minutes > 30 ? 1 : 0);
        return remainShort ? tr("%1 h").arg(n) : left ? tr("%n hour(s) ago", nullptr, n) : tr("%n hour(s)", nullptr, n);
    }
    if (minutes >= 1) {
        // Over 30 seconds rounds the minutes up, except at 59, so 59m45s still reads 59 minutes,
        // never 60.
        const int n = minutes + (seconds > 30 && minutes != 59 ? 1 : 0);
        return remainShort ? tr("%1 m").arg(n)
                           : left ? tr("%n minute(s) ago", nullptr, n) : tr("%n minute(s)", nullptr, n);
    }
    // Below 10 seconds the count is exact; 43 gives 50 and 52 gives 50.
    const int n = seconds < 10 ? seconds : roundedSeconds(seconds);
    return remainShort ? tr("%1 s").arg(n) : left ? tr("%n second(s) ago", nullptr, n) : tr("%n second(s)", nullptr, n);
}

QString Transform::countdownToString(int secs) {
    const int minutes = secs / 60;
    const int seconds = secs % 60;
    QString text = QString::number(minutes);
    // Only 1 to 9 minutes get a leading zero: 65 s gives "01:05", 5 s gives "0:05" and 600 s gives
    // "10:00".
    if (minutes >= 1 && minutes <= 9)
        text.prepend(QLatin1Char('0'));
    return text + QLatin1Char(':') + QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0'));
}

QString Transform::dateTimeToString(const QDateTime& time, const QString& format) {
    const QLocale locale;
    QString text = locale.toString(time, format);
    // Each pattern finds the first run of three or four M or d letters in the format; that run is
    // formatted alone and its text capitalised in the result.
    static const QRegularExpression patterns[] = {QRegularExpression(QStringLiteral("M{3,4}")),
                                                  QRegularExpression(QStringLiteral("d{3,4}"))};
    for (const QRegularExpression& pattern : patterns) {
        const QRegularExpressionMatch match = pattern.match(format);
        if (!match.hasMatch())
            continue;
        const QString letters = match.captured();
        const QString name = locale.toString(time, letters);
        if (name.isEmpty())
            continue;
        QString fixed = capitalized(locale, name);
        // A three-letter form keeps only its first three characters after capitalising.
        if (letters.size() == 3)
            fixed.truncate(3);
        // Every place where the name appears in the text is replaced.
        text.replace(name, fixed);
    }
    return text;
}

QDateTime Transform::today() {
    return QDateTime(QDate::currentDate(), QTime(0, 0));
}

QString Transform::timeToString(const QDateTime& time) {
    return QLocale().toString(time, usingAmPmFormat() ? QStringLiteral("h ap") : QStringLiteral("hh:mm"));
}

QDateTime Transform::parseDateTime(const QString& str, const QString& format) {
    return QLocale().toDateTime(str, format);
}

QDateTime Transform::parseTime(const QString& str, const QString& format) {
    QDateTime now = QDateTime::currentDateTime();
    // The date comes from now and only the time of day is replaced.
    now.setTime(QLocale().toTime(str, format));
    return now;
}

QString Transform::storageSizeToString(qulonglong size, const QString& format) {
    const QString cap = format.toUpper();
    // Up to 999 the size is shown in bytes; from there the units step by 1000.
    if (size <= 999)
        return QStringLiteral("%1 b").arg(size);
    double value = size / 1000.0;
    // 1500000 with "K" gives "1500 kB"; without a cap it gives "1.5 MB".
    if (value < 1000 || cap == QLatin1String("K"))
        return QStringLiteral("%1 kB").arg(QLocale().toString(value, 'f', 0));
    value /= 1000;
    if (value < 1000 || cap == QLatin1String("M"))
        return QStringLiteral("%1 MB").arg(doubleToString(value, 1));
    value /= 1000;
    if (value < 1000 || cap == QLatin1String("G"))
        return QStringLiteral("%1 GB").arg(doubleToString(value, 1));
    return QStringLiteral("%1 TB").arg(doubleToString(value / 1000, 1));
}

QString Transform::speedToString(qint64 size) {
    if (size <= 999)
        return QStringLiteral("%1 bps").arg(size);
    static const char* const units[] = {"%1 Kbps", "%1 Mbps", "%1 Gbps", "%1 Tbps"};
    double value = static_cast<double>(size);
    int unit = -1;
    // The value is divided until it drops below 1000 or reaches Tbps: 2400000 gives 2.4, shown as
    // "2 Mbps".
    do {
        value /= 1000;
        ++unit;
    } while (value >= 1000 && unit < 3);
    return QString::fromLatin1(units[unit]).arg(QLocale().toString(value, 'f', 0));
}

QString Transform::distanceToString(int meters) {
    switch (QLocale::system().measurementSystem()) {
    case QLocale::MetricSystem:
        // Up to exactly 1000 m stays in metres; 1400 gives "1.4 km", and a remainder of 99 m or
        // less shows no decimal.
        if (meters <= 1000)
            return tr("%1 m").arg(meters);
        return tr("%1 km").arg(QString::number(meters / 1000.0, 'f', meters % 1000 > 99 ? 1 : 0));
    case QLocale::ImperialUSSystem:
    case QLocale::ImperialUKSystem: {
        // 1609 m rounds to 5279 ft, still below 5281, so it is shown in feet.
        const qint64 feet = std::llround(meters * 3.28084);
        if (feet < 5281)
            return tr("%1 ft").arg(feet);
        // A decimal appears only when the remainder exceeds 527 feet, about a tenth of a mile.
        return tr("%1 mi").arg(QString::number(feet / 5280.0, 'f', feet % 5280 > 527 ? 1 : 0));
    }
    }
    return QString();
}

QString Transform::priceToString(double value) {
    // Zero, negative and near-zero prices give empty text.
    if (value < 1e-15)
        return QString();
    int decimals = 2;
    // Whole values print without decimals: 5.0 gives "5" and 2.49 gives "2.49".
    if (std::fmod(value, 1.0) == 0)
        decimals = 0;
    else if (std::fmod(value, 0.1) == 0)
        decimals = 1;
    return QString::number(value, 'f', decimals);
}

QPixmap Transform::base64ToPixmap(const QString& base64) {
    QPixmap pixmap;
    // A null string, or Base64 that decodes to nothing, gives a null pixmap.
    if (base64.isNull())
        return pixmap;
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    if (bytes.isEmpty())
        return pixmap;
    // The bytes are read back in the QDataStream form that pixmapToBase64 writes.
    QDataStream stream(bytes);
    stream >> pixmap;
    return pixmap;
}

QString Transform::pixmapToBase64(const QPixmap& pixmap) {
    if (pixmap.isNull())
        return QString();
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << pixmap;
    }
    if (bytes.isEmpty())
        return QString();
    return QString::fromLatin1(bytes.toBase64());
}

qulonglong Transform::countUnicodeSymbols(const QString& str) {
    // Counts code points of the UTF-8 form, so a character outside the basic plane counts once.
    return quillmark::count_utf8_code_points(str.toStdString());
}

QString Transform::escapeEmoji(const QString& str) {
    // The text is returned unchanged.
    return str;
}

bool Transform::containsEmoji(const QString& str) {
    quillmark::Emoji::Init();  // once per process, safe from any thread
    // True when the splitter finds at least one emoji run.
    return !quillmark::Emoji::splitEmoji(str.toStdString()).empty();
}

QString Transform::standaloneMonthName(int month, QLocale::FormatType type) {
    const QLocale locale;
    return capitalized(locale, locale.standaloneMonthName(month, type));
}

QString Transform::numberToStringZeroPad(int number, int digitsNum) {
    return QStringLiteral("%1").arg(number, digitsNum, 10, QLatin1Char('0'));
}

int Transform::countDigits(int number) {
    // The value is widened to 64 bits so that the magnitude of the smallest int fits.
    qint64 magnitude = std::abs(static_cast<qint64>(number));
    int digits = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++digits;
    }
    return digits;
}

bool Transform::usingAmPmFormat() {
    // The system locale is read at the first call; later changes are not seen.
    static const bool amPm =
        QLocale::system().timeFormat(QLocale::LongFormat).contains(QLatin1String("ap"), Qt::CaseInsensitive);
    return amPm;
}

QDateTime Transform::timePointToDateTime(std::chrono::system_clock::time_point point) {
    // duration_cast truncates to whole seconds, toward zero for points before the epoch.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(point.time_since_epoch()).count();
    return QDateTime::fromSecsSinceEpoch(seconds);
}

}  // namespace Base
