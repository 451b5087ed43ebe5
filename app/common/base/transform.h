#pragma once
// The short texts views show for counts, durations, dates, sizes, speeds,
// distances and prices, and the Base64 text that carries a picture. Locale
// means the process's default QLocale unless the system locale is named; the
// duration and distance words are translated in this class's context.
//
// Every function is static and reentrant; QML calls them through an instance.

#include <chrono>

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPixmap>
#include <QString>

namespace Base {

class Transform : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool usingAmPmFormat READ usingAmPmFormat CONSTANT)

public:
    explicit Transform(QObject* parent = nullptr);

    // 950, 1.5k, 12k, 123k, 1.2m.
    Q_INVOKABLE static QString countToString(int value);
    // The count at the order of magnitude `cutomOrder` when the value's own
    // order is more than two away from it.
    Q_INVOKABLE static QString countToString(int value, int cutomOrder);
    // Fixed point in the locale; trailing zeros of the fraction are dropped
    // only when they are all of it.
    Q_INVOKABLE static QString doubleToString(double value, uint precision = 0);
    // Milliseconds as a clock text, or with "remain", "remain-short" or "left"
    // as the largest unit that fits, in words.
    Q_INVOKABLE static QString timeToString(qint64 time, const QString& format = QStringLiteral("hh:mm:ss.zzz"));
    // Minutes and two-digit seconds: 0:05, 01:05, 60:00.
    Q_INVOKABLE static QString countdownToString(int secs);
    // The locale's text with month and day names capitalised.
    Q_INVOKABLE static QString dateTimeToString(const QDateTime& time, const QString& format);
    Q_INVOKABLE static QDateTime today();
    // "h ap" where the system clock shows AM/PM, else "hh:mm".
    Q_INVOKABLE static QString timeToString(const QDateTime& time);
    Q_INVOKABLE static QDateTime parseDateTime(const QString& str,
                                               const QString& format = QStringLiteral("dd.MM.yyyy hh:mm"));
    // Today at the parsed time of day.
    Q_INVOKABLE static QDateTime parseTime(const QString& str, const QString& format = QStringLiteral("hh:mm"));
    // Decimal units; `format` "K", "M" or "G" (any case) caps the unit.
    Q_INVOKABLE static QString storageSizeToString(qulonglong size, const QString& format = QString());
    Q_INVOKABLE static QString speedToString(qint64 size);
    // Metric or imperial by the system locale; empty for any other system.
    Q_INVOKABLE static QString distanceToString(int meters);
    Q_INVOKABLE static QString priceToString(double value);
    Q_INVOKABLE static QPixmap base64ToPixmap(const QString& base64);
    Q_INVOKABLE static QString pixmapToBase64(const QPixmap& pixmap);
    Q_INVOKABLE static qulonglong countUnicodeSymbols(const QString& str);
    Q_INVOKABLE static QString escapeEmoji(const QString& str);
    Q_INVOKABLE static bool containsEmoji(const QString& str);
    Q_INVOKABLE static QString standaloneMonthName(int month, QLocale::FormatType type = QLocale::LongFormat);
    Q_INVOKABLE static QString numberToStringZeroPad(int number, int digitsNum);
    // Digits of the magnitude: 1 for 0, 3 for -123.
    Q_INVOKABLE static int countDigits(int number);
    // Read from the system locale once, at the first call.
    static bool usingAmPmFormat();
    static QDateTime timePointToDateTime(std::chrono::system_clock::time_point point);
};

}  // namespace Base
