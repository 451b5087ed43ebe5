/*
 * Checks that Region::country picks a country from the locale environment variables LC_ALL,
 * LC_MESSAGES and LANG. Each row of country_data sets those variables through a LocaleEnvironment,
 * which puts the old values back when it goes out of scope. The rows cover the order in which the
 * variables are tried, encoding and modifier suffixes, and codes that fall back. A fallback row
 * expects either the system locale's country or AnyCountry. agreesWithQt checks that every
 * territory in Qt's own locale data maps back to its enum value.
 */
#include "base/region.h"

#include <QLocale>
#include <QMetaEnum>
#include <QtTest>

using Base::Region;

namespace {

// Sets the locale variables for one check and puts the old values back.
class LocaleEnvironment {
public:
    // Saves all three variables before changing any, so the destructor can restore them even when
    // the new values overlap. A null value unsets the variable.
    LocaleEnvironment(const QByteArray& all, const QByteArray& messages, const QByteArray& lang) {
        for (const char* name : names)
            m_saved << qgetenv(name);
        set("LC_ALL", all);
        set("LC_MESSAGES", messages);
        set("LANG", lang);
    }
    ~LocaleEnvironment() {
        // m_saved was filled in the order of names, so index i pairs each name with its own saved
        // value.
        for (int i = 0; i < 3; ++i)
            set(names[i], m_saved.at(i));
    }

private:
    static void set(const char* name, const QByteArray& value) {
        // An unset variable comes back from qgetenv as a default-constructed, null array, so it is
        // unset again rather than set to an empty value.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    static constexpr const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    QList<QByteArray> m_saved;
};

// The territory that Qt's own locale data gives a country, when it has any.
QString qtTerritory(QLocale::Country country) {
    // Takes the first matching locale whose name has an underscore and returns the part after the
    // last one. For example, "de_DE" gives "DE".
    for (const QLocale& locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, country)) {
        const QString name = locale.name();
        const int underscore = name.lastIndexOf(QLatin1Char('_'));
        // Skips names with no territory part, such as "C".
        if (underscore > 0)
            return name.mid(underscore + 1);
    }
    // An empty result tells agreesWithQt to skip this country.
    return QString();
}

}  // namespace

class RegionTest : public QObject {
    Q_OBJECT

private slots:
    void country_data() {
        QTest::addColumn<QByteArray>("all");
        QTest::addColumn<QByteArray>("messages");
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<bool>("ignoreSystemLocale");
        // -1 stands for the fallback: the system locale's country, or AnyCountry.
        QTest::addColumn<int>("expected");
        QTest::newRow("de") << QByteArray("de_DE.UTF-8") << QByteArray() << QByteArray() << false << int(QLocale::Germany);
        QTest::newRow("lower-case code") << QByteArray("xx_de") << QByteArray() << QByteArray() << true << 82;
        QTest::newRow("with modifier") << QByteArray("de_AT@euro") << QByteArray() << QByteArray() << true
                                       << int(QLocale::Austria);
        QTest::newRow("latin america") << QByteArray("es_419.UTF-8") << QByteArray() << QByteArray() << true << 246;
        QTest::newRow("kosovo") << QByteArray("sq_XK") << QByteArray() << QByteArray() << true << 257;
        QTest::newRow("clipperton, unknown to Qt's data") << QByteArray("fr_CP") << QByteArray() << QByteArray()
                                                          << true << 241;
        QTest::newRow("ascension") << QByteArray("en_AC") << QByteArray() << QByteArray() << true << 247;
        QTest::newRow("united kingdom") << QByteArray() << QByteArray() << QByteArray("en_GB.UTF-8") << true << 224;
        // LANG and LC_MESSAGES are both set, and LC_MESSAGES is expected to win. The next row adds
        // LC_ALL, which wins over both.
        QTest::newRow("messages before lang") << QByteArray() << QByteArray("ja_JP.UTF-8")
                                              << QByteArray("en_US.UTF-8") << true << 108;
        QTest::newRow("all before messages") << QByteArray("fr_FR.UTF-8") << QByteArray("ja_JP.UTF-8")
                                             << QByteArray("en_US.UTF-8") << true << 74;
        // With ignoreSystemLocale false, an unknown code falls back to the system locale's
        // country.
        QTest::newRow("ZZ") << QByteArray("en_ZZ") << QByteArray() << QByteArray() << false << -1;
        QTest::newRow("unlisted code") << QByteArray("en_QQ") << QByteArray() << QByteArray() << true << -1;
        QTest::newRow("european union is not listed") << QByteArray("en_EU") << QByteArray() << QByteArray() << true
                                                      << -1;
        QTest::newRow("four characters") << QByteArray("en_ABCD") << QByteArray() << QByteArray() << true << -1;
        QTest::newRow("C locale") << QByteArray("C") << QByteArray() << QByteArray() << false << -1;
        QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << true << -1;
    }

    void country() {
        QFETCH(QByteArray, all);
        QFETCH(QByteArray, messages);
        QFETCH(QByteArray, lang);
        QFETCH(bool, ignoreSystemLocale);
        QFETCH(int, expected);
        // The fallback is read before LocaleEnvironment replaces the variables.
        const QLocale::Country fallback = ignoreSystemLocale ? QLocale::AnyCountry : QLocale::system().country();
        LocaleEnvironment environment(all, messages, lang);
        // A negative expected value is swapped for the fallback: AnyCountry when the system locale
        // is ignored, otherwise the system country.
        QCOMPARE(int(Region::country(ignoreSystemLocale)), expected < 0 ? int(fallback) : expected);
    }

    // Every country that Qt's own locale data knows a territory for is found
    // by that territory.
    void agreesWithQt() {
        int compared = 0;
        // Starts at 1, skipping AnyCountry, and ends at Kosovo.
        for (int value = 1; value <= int(QLocale::Kosovo); ++value) {
            const auto country = QLocale::Country(value);
            const QString territory = qtTerritory(country);
            if (territory.isEmpty())
                continue;
            // The "xx" language leaves only the territory to decide the result. For example,
            // territory "AT" gives "xx_AT.UTF-8".
            LocaleEnvironment environment(("xx_" + territory + ".UTF-8").toLatin1(), QByteArray(), QByteArray());
            QVERIFY2(Region::country(true) == country,
                     qPrintable(QStringLiteral("%1 (%2)").arg(territory).arg(
                         QString::fromLatin1(QMetaEnum::fromType<QLocale::Country>().valueToKey(value)))));
            ++compared;
        }
        // Fails if the loop skipped nearly every country, which would make the agreement check
        // empty.
        QVERIFY(compared > 240);
    }
};

QTEST_GUILESS_MAIN(RegionTest)
#include "region_test.moc"
