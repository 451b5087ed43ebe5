/*
 * Checks the text conversions in Base::Transform against fixed expectations per locale. Most cases
 * are data-driven and choose a locale for each row through useLocale, which sets Qt's default
 * locale and installs the matching translation catalogue; the catalogues are loaded once in
 * initTestCase, and cleanup returns to the C locale after every case. Functions that read the
 * system locale are tested by starting this same binary again with LC_ALL set and a probe option.
 * main therefore either answers one probe and exits, or runs the test class.
 */
#include "base/transform.h"

#include <chrono>
#include <climits>
#include <memory>

#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QTranslator>
#include <QtTest>

#include "support/test_environment.h"

using Base::Transform;

namespace {

// Durations are in milliseconds, the unit that the clock rows show in their .zzz part.
constexpr qint64 second = 1000;
constexpr qint64 minute = 60 * second;
constexpr qint64 hour = 60 * minute;
constexpr qint64 day = 24 * hour;

// The functions that read the system locale run in a child process of this
// program with the locale set in its environment: Qt reads it once per process.
const char* const probeOption = "--system-locale-probe";

// Runs in the child process. It calls the Transform function named by the first argument and
// prints the result to standard output without a newline; an unknown name returns 2, which probe
// turns into a failure text.
int runProbe(const QString& function, const QString& argument) {
    QString result;
    if (function == QLatin1String("distance"))
        result = Transform::distanceToString(argument.toInt());
    else if (function == QLatin1String("ampm"))
        result = Transform::usingAmPmFormat() ? QStringLiteral("true") : QStringLiteral("false");
    else if (function == QLatin1String("time"))
        result = Transform::timeToString(QDateTime::fromString(argument, Qt::ISODate));
    else
        return 2;
    QTextStream(stdout) << result;
    return 0;
}

// A child that does not finish within 60 seconds, or that exits with a non-zero code, gives a
// marker text holding its standard error, so the failing comparison shows why it failed.
QString probe(const QString& locale, const QString& function, const QString& argument) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), locale);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(probeOption), function, argument});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return QStringLiteral("<probe failed: %1>").arg(QString::fromLocal8Bit(child.readAllStandardError()));
    return QString::fromUtf8(child.readAllStandardOutput());
}

// Mixes transparent, opaque and half-transparent pixels, so a round trip must keep every pixel's
// colour and alpha.
QImage testImage() {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixelColor(0, 0, QColor(255, 0, 0));
    image.setPixelColor(1, 0, QColor(0, 255, 0, 128));
    image.setPixelColor(2, 1, QColor(0, 0, 255));
    return image;
}

}  // namespace

class TransformTest : public QObject {
    Q_OBJECT

private:
    // Sets the default locale and the catalogue of its language for one row.
    void useLocale(const QString& name) {
        QLocale::setDefault(QLocale(name));
        // Every catalogue is removed first, so at most one is installed; names without a
        // catalogue, such as C, fr_FR and ru_RU, rely on Qt's locale data alone.
        for (const auto& translator : m_translators)
            QCoreApplication::removeTranslator(translator.get());
        if (m_translators.contains(name))
            QCoreApplication::installTranslator(m_translators.value(name).get());
    }

    // Keyed by locale name; shared ownership keeps each translator alive while it is installed,
    // even as QMap copies its values.
    QMap<QString, std::shared_ptr<QTranslator>> m_translators;

private slots:
    void initTestCase() {
        for (const auto& [locale, file] : {std::pair<QString, QString>{"en_US", "transform_en.qm"}, {"de_DE", "transform_de.qm"}}) {
            auto translator = std::make_shared<QTranslator>();
            // The folder comes from the QM_TRANSLATIONS_DIR environment variable; a failed load
            // names the file, and the cases that follow are skipped.
            QVERIFY2(translator->load(file, qmtest::pathFromEnvironment("QM_TRANSLATIONS_DIR")), qPrintable(file));
            m_translators.insert(locale, translator);
        }
    }

    // Resetting after each case keeps a locale and its translator from reaching the next case,
    // including cases that never call useLocale.
    void cleanup() { useLocale(QStringLiteral("C")); }

    void countToString_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("below a thousand") << "en_US" << 999 << "999";
        QTest::newRow("negative") << "en_US" << -5 << "-5";
        QTest::newRow("1,000") << "en_US" << 1000 << "1k";
        // Values of a thousand or more are cut, not rounded, to one decimal, and a zero tenth is
        // dropped: 1050 is 1.05 thousand, cut to 1.0, shown as 1k; 1999 gives 1.9k. The decimal
        // sign is a point even under de_DE.
        QTest::newRow("1,050 drops the tenth") << "en_US" << 1050 << "1k";
        QTest::newRow("1,100") << "en_US" << 1100 << "1.1k";
        QTest::newRow("1,999 truncates") << "en_US" << 1999 << "1.9k";
        QTest::newRow("point in de_DE too") << "de_DE" << 1999 << "1.9k";
        QTest::newRow("99,999") << "en_US" << 99999 << "99.9k";
        QTest::newRow("100,000") << "en_US" << 100000 << "100k";
        QTest::newRow("123,456") << "de_DE" << 123456 << "123k";
        QTest::newRow("1,000,000") << "en_US" << 1000000 << "1m";
        QTest::newRow("1,250,000") << "de_DE" << 1250000 << "1.2m";
        // INT_MAX is 2147.483647 million, cut to 2147.4m, so m has no upper unit above it.
        QTest::newRow("largest int") << "en_US" << INT_MAX << "2147.4m";
    }

    void countToString() {
        QFETCH(QString, locale);
        QFETCH(int, value);
        QFETCH(QString, expected);
        useLocale(locale);
        QCOMPARE(Transform::countToString(value), expected);
    }

    // The second argument fixes the power of ten: the tested orders 3 and 5 give k, and 6 and 8
    // give m, each cut to one decimal. So 5 at order 3 is 0.005k, shown as 0k, and 2500000 at
    // order 3 is 2500k; orders 2 and 9 print the plain number.
    void countToStringAtOrder_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("expected");
        QTest::newRow("close to the order") << 1500 << 3 << "1.5k";
        QTest::newRow("two orders away") << 5 << 2 << "5";
        QTest::newRow("order 3 far below") << 5 << 3 << "0k";
        QTest::newRow("order 5") << 5 << 5 << "0k";
        QTest::newRow("order 6") << 1250 << 6 << "0m";
        QTest::newRow("order 8") << 250000 << 8 << "0m";
        QTest::newRow("two orders from 8") << 2500000 << 8 << "2.5m";
        QTest::newRow("order 3 far above") << 2500000 << 3 << "2500k";
        QTest::newRow("other order") << 5 << 9 << "5";
        QTest::newRow("zero") << 0 << 5 << "0k";
    }

    void countToStringAtOrder() {
        QFETCH(int, value);
        QFETCH(int, order);
        QFETCH(QString, expected);
        QCOMPARE(Transform::countToString(value, order), expected);
    }

    // Uses the locale's decimal sign and grouping and drops a fraction made only of zeros, so 3.00
    // becomes 3, while 2.50 keeps its trailing zero.
    void doubleToString_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<uint>("precision");
        QTest::addColumn<QString>("expected");
        QTest::newRow("2.0 by one decimal") << "en_US" << 2.0 << 1u << "2";
        QTest::newRow("3.00") << "de_DE" << 3.0 << 2u << "3";
        QTest::newRow("2.50 stays") << "en_US" << 2.5 << 2u << "2.50";
        QTest::newRow("2,50 stays") << "de_DE" << 2.5 << 2u << "2,50";
        QTest::newRow("grouping en") << "en_US" << 1234.5 << 1u << "1,234.5";
        QTest::newRow("grouping de") << "de_DE" << 1234.5 << 1u << "1.234,5";
        QTest::newRow("whole thousands de") << "de_DE" << 10000.0 << 1u << "10.000";
        QTest::newRow("no decimals") << "en_US" << 2.4 << 0u << "2";
    }

    void doubleToString() {
        QFETCH(QString, locale);
        QFETCH(double, value);
        QFETCH(uint, precision);
        QFETCH(QString, expected);
        useLocale(locale);
        QCOMPARE(Transform::doubleToString(value, precision), expected);
    }

    // Instead of fixing a half-way result, this expects the same rounding that QLocale::toString
    // applies to 2.5 with no decimals in each locale.
    void doubleToStringRoundsAsTheLocale() {
        for (const char* name : {"en_US", "de_DE"}) {
            useLocale(QString::fromLatin1(name));
            QCOMPARE(Transform::doubleToString(2.5, 0), QLocale(QString::fromLatin1(name)).toString(2.5, 'f', 0));
        }
    }

    void timeToString_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // One day, one hour, one minute and one second; the remain format shows only the largest
        // unit, 1 day.
        const qint64 dayAndMore = day + hour + minute + second;
        QTest::newRow("day en") << "en_US" << dayAndMore << "remain" << "1 day";
        QTest::newRow("day de") << "de_DE" << dayAndMore << "remain" << "1 Tag";
        // The left format words the span as past time; remain-short uses unit abbreviations,
        // translated by the catalogue.
        QTest::newRow("days ago en") << "en_US" << 2 * day << "left" << "2 days ago";
        QTest::newRow("days ago de") << "de_DE" << 2 * day << "left" << "vor 2 Tagen";
        QTest::newRow("days short de") << "de_DE" << 3 * day << "remain-short" << "3 T";
        // These rows pin where hours round: 95 and 61 minutes give 2 and 1 hours, 90 minutes in
        // short form gives 1 h, and 59:45 stays at 59 minutes rather than reaching an hour.
        QTest::newRow("95 minutes") << "en_US" << 95 * minute << "remain" << "2 hours";
        QTest::newRow("95 minutes de") << "de_DE" << 95 * minute << "remain" << "2 Stunden";
        QTest::newRow("61 minutes") << "en_US" << 61 * minute << "remain" << "1 hour";
        QTest::newRow("95 minutes short") << "en_US" << 95 * minute << "remain-short" << "2 h";
        QTest::newRow("90 minutes short") << "en_US" << 90 * minute << "remain-short" << "1 h";
        QTest::newRow("90 minutes short de") << "de_DE" << 90 * minute << "remain-short" << "1 Std.";
        QTest::newRow("hour ago de") << "de_DE" << hour << "left" << "vor 1 Stunde";
        QTest::newRow("59:45 stays 59") << "en_US" << 59 * minute + 45 * second << "remain" << "59 minutes";
        QTest::newRow("2:31 rounds up") << "de_DE" << 2 * minute + 31 * second << "remain" << "3 Minuten";
        QTest::newRow("1 minute") << "de_DE" << minute << "remain" << "1 Minute";
        QTest::newRow("1 second") << "en_US" << second << "remain" << "1 second";
        QTest::newRow("9 seconds") << "en_US" << 9 * second << "left" << "9 seconds ago";
        // Seconds from ten upward are shown in steps of ten: 12 becomes 10, 13 becomes 20 and 57
        // becomes 50, while 1 and 9 seconds stay exact.
        QTest::newRow("12 seconds") << "en_US" << 12 * second << "remain" << "10 seconds";
        QTest::newRow("13 seconds") << "en_US" << 13 * second << "remain" << "20 seconds";
        QTest::newRow("57 seconds") << "de_DE" << 57 * second << "remain" << "50 Sekunden";
        QTest::newRow("0 seconds") << "en_US" << qint64(0) << "remain-short" << "0 s";
        // The clock pattern reads the milliseconds as a time of day: 3723000 ms gives
        // 01:02:03.000, and a full day gives empty text.
        QTest::newRow("clock") << "en_US" << hour + 2 * minute + 3 * second << "hh:mm:ss.zzz" << "01:02:03.000";
        QTest::newRow("clock de") << "de_DE" << hour + 2 * minute + 3 * second + 45 << "hh:mm:ss.zzz"
                                  << "01:02:03.045";
        QTest::newRow("clock past a day") << "en_US" << day << "hh:mm:ss.zzz" << "";
    }

    void timeToString() {
        QFETCH(QString, locale);
        QFETCH(qint64, time);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        useLocale(locale);
        QCOMPARE(Transform::timeToString(time, format), expected);
    }

    // Below a minute the minutes have one digit, and from 60 seconds on they have two. Minutes
    // never carry into hours, so 3600 gives 60:00.
    void countdownToString_data() {
        QTest::addColumn<int>("secs");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << 0 << "0:00";
        QTest::newRow("5") << 5 << "0:05";
        QTest::newRow("59") << 59 << "0:59";
        QTest::newRow("60") << 60 << "01:00";
        QTest::newRow("65") << 65 << "01:05";
        QTest::newRow("600") << 600 << "10:00";
        QTest::newRow("3,600") << 3600 << "60:00";
    }

    void countdownToString() {
        QFETCH(int, secs);
        QFETCH(QString, expected);
        QCOMPARE(Transform::countdownToString(secs), expected);
    }

    // Every row formats 5 March 2024 at 14:07, a Tuesday. The German short month is cut to three
    // letters, März giving Mär, and names that a locale writes in lower case come back
    // capitalised, as in the fr_FR row.
    void dateTimeToString_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain en") << "en_US" << "dd.MM.yyyy hh:mm" << "05.03.2024 14:07";
        QTest::newRow("long month en") << "en_US" << "d MMMM yyyy" << "5 March 2024";
        QTest::newRow("long month de") << "de_DE" << "d. MMMM yyyy" << "5. März 2024";
        QTest::newRow("short names en") << "en_US" << "ddd, MMM d" << "Tue, Mar 5";
        QTest::newRow("short names de cut to three") << "de_DE" << "ddd, d. MMM" << "Di., 5. Mär";
        QTest::newRow("long day de") << "de_DE" << "dddd" << "Dienstag";
        QTest::newRow("lower-case names capitalised") << "fr_FR" << "dddd d MMMM" << "Mardi 5 Mars";
    }

    void dateTimeToString() {
        QFETCH(QString, locale);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        useLocale(locale);
        QCOMPARE(Transform::dateTimeToString(QDateTime(QDate(2024, 3, 5), QTime(14, 7)), format), expected);
    }

    // The ru_RU row expects a capital first letter, and the German short form is Dez without a
    // period.
    void standaloneMonthName_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en long") << "en_US" << 3 << int(QLocale::LongFormat) << "March";
        QTest::newRow("de long") << "de_DE" << 3 << int(QLocale::LongFormat) << "März";
        QTest::newRow("de short") << "de_DE" << 12 << int(QLocale::ShortFormat) << "Dez";
        QTest::newRow("ru capitalised") << "ru_RU" << 3 << int(QLocale::LongFormat) << "Март";
    }

    void standaloneMonthName() {
        QFETCH(QString, locale);
        QFETCH(int, month);
        QFETCH(int, type);
        QFETCH(QString, expected);
        useLocale(locale);
        QCOMPARE(Transform::standaloneMonthName(month, QLocale::FormatType(type)), expected);
    }

    // With no format, text shaped like 05.03.2024 14:07 parses under de_DE, and day 32 or month 13
    // makes the result invalid; with a format, month names are read in the default locale's
    // language.
    void parseDateTime() {
        useLocale(QStringLiteral("de_DE"));
        QCOMPARE(Transform::parseDateTime(QStringLiteral("05.03.2024 14:07")),
                 QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
        QVERIFY(!Transform::parseDateTime(QStringLiteral("32.13.2024 00:00")).isValid());
        QCOMPARE(Transform::parseDateTime(QStringLiteral("5 März 2024"), QStringLiteral("d MMMM yyyy")).date(),
                 QDate(2024, 3, 5));

        // parseTime reads only a time of day and is expected to put it on the current date.
        const QDateTime parsed = Transform::parseTime(QStringLiteral("14:07"));
        QCOMPARE(parsed.time(), QTime(14, 7));
        QVERIFY(qAbs(parsed.date().daysTo(QDate::currentDate())) <= 1);  // the run may pass midnight

        // today is midnight at the start of the current local date.
        QCOMPARE(Transform::today(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    }

    // Sizes step by 1000, not 1024. The kB rows are whole numbers, with 1600 rounding to 2 kB,
    // while MB keeps one decimal, 1234567 giving 1.2 MB in the locale's decimal sign.
    void storageSizeToString_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qulonglong>("size");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("999") << "en_US" << 999ull << "" << "999 b";
        QTest::newRow("1,000") << "en_US" << 1000ull << "" << "1 kB";
        QTest::newRow("1,600 rounds") << "en_US" << 1600ull << "" << "2 kB";
        QTest::newRow("1,000,000") << "en_US" << 1000000ull << "" << "1 MB";
        QTest::newRow("1,234,567 en") << "en_US" << 1234567ull << "" << "1.2 MB";
        QTest::newRow("1,234,567 de") << "de_DE" << 1234567ull << "" << "1,2 MB";
        QTest::newRow("10^12") << "en_US" << 1000000000000ull << "" << "1 TB";
        // A format letter, upper or lower case, caps the unit: 10^13 bytes capped at G stay 10,000
        // GB, grouped by the locale.
        QTest::newRow("capped at G en") << "en_US" << 10000000000000ull << "G" << "10,000 GB";
        QTest::newRow("capped at g de") << "de_DE" << 10000000000000ull << "g" << "10.000 GB";
        QTest::newRow("capped at k") << "en_US" << 5000000ull << "k" << "5,000 kB";
    }

    void storageSizeToString() {
        QFETCH(QString, locale);
        QFETCH(qulonglong, size);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        useLocale(locale);
        QCOMPARE(Transform::storageSizeToString(size, format), expected);
    }

    // Speeds also step by 1000 and show whole numbers: 1400 gives 1 Kbps and 2400000 gives 2 Mbps.
    // Above tera the number just grows, 5 * 10^15 giving 5,000 Tbps with locale grouping.
    void speedToString_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("expected");
        QTest::newRow("999") << "en_US" << qint64(999) << "999 bps";
        QTest::newRow("1,400") << "en_US" << qint64(1400) << "1 Kbps";
        QTest::newRow("128,000") << "de_DE" << qint64(128000) << "128 Kbps";
        QTest::newRow("2,400,000") << "en_US" << qint64(2400000) << "2 Mbps";
        QTest::newRow("3,000,000,000") << "en_US" << qint64(3000000000) << "3 Gbps";
        QTest::newRow("beyond tera en") << "en_US" << qint64(5000000000000000) << "5,000 Tbps";
        QTest::newRow("beyond tera de") << "de_DE" << qint64(5000000000000000) << "5.000 Tbps";
    }

    void speedToString() {
        QFETCH(QString, locale);
        QFETCH(qint64, size);
        QFETCH(QString, expected);
        useLocale(locale);
        QCOMPARE(Transform::speedToString(size), expected);
    }

    // Distances are in metres. de_DE shows metres up to 1000 and km above that; en_US shows feet
    // below 1610 m, 1609 * 3.28084 = 5278.9 giving 5279 ft, and miles from 1610 m. en_GB also uses
    // miles, 3000 m being 1.86 mi, shown as 1.9.
    void systemLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1,000 m") << "de_DE.UTF-8" << "distance" << "1000" << "1000 m";
        QTest::newRow("1,050 m") << "de_DE.UTF-8" << "distance" << "1050" << "1 km";
        QTest::newRow("1,500 m") << "de_DE.UTF-8" << "distance" << "1500" << "1.5 km";
        QTest::newRow("1,609 m in feet") << "en_US.UTF-8" << "distance" << "1609" << "5279 ft";
        QTest::newRow("1,610 m in miles") << "en_US.UTF-8" << "distance" << "1610" << "1 mi";
        QTest::newRow("1,000 m in feet") << "en_US.UTF-8" << "distance" << "1000" << "3281 ft";
        QTest::newRow("3,000 m in miles") << "en_GB.UTF-8" << "distance" << "3000" << "1.9 mi";
        QTest::newRow("am/pm en") << "en_US.UTF-8" << "ampm" << "" << "true";
        QTest::newRow("am/pm de") << "de_DE.UTF-8" << "ampm" << "" << "false";
        // Under an AM/PM locale the time of day shows only the hour, 14:07 giving 2 pm, while
        // de_DE shows hours and minutes.
        QTest::newRow("time of day en") << "en_US.UTF-8" << "time" << "2024-03-05T14:07:00" << "2 pm";
        QTest::newRow("time of day de") << "de_DE.UTF-8" << "time" << "2024-03-05T14:07:00" << "14:07";
    }

    void systemLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, function);
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        QCOMPARE(probe(locale, function, argument), expected);
    }

    void priceToString_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // Zero and negative prices give empty text, and whole prices have no decimals.
        QTest::newRow("0") << 0.0 << "";
        QTest::newRow("negative") << -3.0 << "";
        QTest::newRow("10") << 10.0 << "10";
        QTest::newRow("9.99") << 9.99 << "9.99";
        // One decimal only where the floating-point remainder by 0.1 is exactly 0.
        QTest::newRow("0.2") << 0.2 << "0.2";
        QTest::newRow("0.5") << 0.5 << "0.50";
    }

    void priceToString() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        useLocale(QStringLiteral("de_DE"));  // a point whatever the locale
        QCOMPARE(Transform::priceToString(value), expected);
    }

    void pixmapText() {
        QCOMPARE(Transform::pixmapToBase64(QPixmap()), QString());
        QVERIFY(Transform::base64ToPixmap(QString()).isNull());
        QVERIFY(Transform::base64ToPixmap(QStringLiteral("not base64 at all!")).isNull());

        // The round trip must be lossless, so both sides are compared pixel by pixel after
        // conversion to ARGB32, the format the source was built in.
        const QImage image = testImage();
        const QString text = Transform::pixmapToBase64(QPixmap::fromImage(image));
        // A 32-bit big-endian 1, then a PNG file.
        const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
        QCOMPARE(bytes.left(12), QByteArray("\x00\x00\x00\x01\x89PNG\r\n\x1A\n", 12));
        QImage png;
        // The PNG data starts after the 4-byte prefix.
        QVERIFY(png.loadFromData(bytes.mid(4), "PNG"));
        QCOMPARE(png.convertToFormat(QImage::Format_ARGB32), image);

        const QPixmap back = Transform::base64ToPixmap(text);
        QCOMPARE(back.toImage().convertToFormat(QImage::Format_ARGB32), image);
    }

    void countUnicodeSymbols_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qulonglong>("expected");
        QTest::newRow("empty") << "" << 0ull;
        QTest::newRow("ascii") << "abc" << 3ull;
        QTest::newRow("umlaut") << "Grüße" << 5ull;
        // Counts code points, not UTF-16 units: the character outside the BMP is a surrogate pair
        // in QString but counts once, so with a it gives 2.
        QTest::newRow("outside the BMP") << QString::fromUtf8("a\U0001F600") << 2ull;
    }

    void countUnicodeSymbols() {
        QFETCH(QString, text);
        QFETCH(qulonglong, expected);
        QCOMPARE(Transform::countUnicodeSymbols(text), expected);
        // escapeEmoji is expected to return each row's text unchanged, including the row with a
        // character outside the BMP.
        QCOMPARE(Transform::escapeEmoji(text), text);
    }

    void containsEmoji_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("none") << "Hello, world" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("face") << QString::fromUtf8("hi \U0001F600") << true;
        QTest::newRow("flag") << QString::fromUtf8("\U0001F1E9\U0001F1EA") << true;
    }

    void containsEmoji() {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(Transform::containsEmoji(text), expected);
    }

    // Zero padding widens to the given width but never cuts, so 1234 at width 3 stays 1234.
    // countDigits ignores the sign, giving 1 for 0 and 10 for INT_MIN, whose magnitude does not
    // fit an int.
    void numbers_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("digitsNum");
        QTest::addColumn<QString>("padded");
        QTest::addColumn<int>("digits");
        QTest::newRow("7") << 7 << 3 << "007" << 1;
        QTest::newRow("1,234 not cut") << 1234 << 3 << "1234" << 4;
        QTest::newRow("0 has one digit") << 0 << 2 << "00" << 1;
        QTest::newRow("10") << 10 << 0 << "10" << 2;
        QTest::newRow("999") << 999 << 3 << "999" << 3;
        QTest::newRow("1000") << 1000 << 5 << "01000" << 4;
        QTest::newRow("largest") << INT_MAX << 1 << "2147483647" << 10;
        QTest::newRow("negative") << -123 << 0 << "-123" << 3;
        QTest::newRow("smallest") << INT_MIN << 0 << "-2147483648" << 10;
    }

    void numbers() {
        QFETCH(int, number);
        QFETCH(int, digitsNum);
        QFETCH(QString, padded);
        QFETCH(int, digits);
        QCOMPARE(Transform::numberToStringZeroPad(number, digitsNum), padded);
        QCOMPARE(Transform::countDigits(number), digits);
    }

    void timePointToDateTime() {
        const auto point = std::chrono::system_clock::time_point(std::chrono::milliseconds(1709647620999));
        // 1709647620999 ms is 1709647620 s plus 999 ms; the expected value has whole seconds, so
        // the milliseconds are dropped rather than rounded, and the result is in local time.
        QCOMPARE(Transform::timePointToDateTime(point), QDateTime::fromSecsSinceEpoch(1709647620));
        QCOMPARE(Transform::timePointToDateTime(point).timeSpec(), Qt::LocalTime);
    }
};

int main(int argc, char** argv) {
    // The probe form is exactly the option plus a function and an argument. It is answered before
    // QtTest parses the command line; any other command line creates a QGuiApplication, which
    // QPixmap needs, and runs the test class.
    if (argc == 4 && qstrcmp(argv[1], probeOption) == 0) {
        QCoreApplication app(argc, argv);
        return runProbe(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QGuiApplication app(argc, argv);
    TransformTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "transform_test.moc"
