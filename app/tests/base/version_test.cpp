/*
 * Table-driven tests of Base::Version, where each row pairs inputs with the expected result.
 * isLess compares two version strings field by field as numbers, and minimize rewrites one string
 * into a short dotted form. Together the rows set out the parsing rules: any separator splits
 * fields, blanks are read as separators, a letter or a second separator stops reading, and an
 * overflowing field is clamped.
 */
#include "base/version.h"

#include <QtTest>

using Base::Version;

class VersionTest : public QObject {
    Q_OBJECT

private slots:
    void isLess_data() {
        QTest::addColumn<QString>("version1");
        QTest::addColumn<QString>("version2");
        QTest::addColumn<bool>("less");
        // Fields compare left to right. 3.0.1 against 3.0.2 is decided at the third field, before
        // the build 936 is ever reached.
        QTest::newRow("build below patch") << "3.0.1.936" << "3.0.2" << true;
        QTest::newRow("patch above build") << "3.0.2" << "3.0.1.936" << false;
        QTest::newRow("missing numbers are 0") << "1.2" << "1.2.0.0" << false;
        QTest::newRow("missing numbers are 0, reversed") << "1.2.0.0" << "1.2" << false;
        QTest::newRow("equal") << "3.0.1.936" << "3.0.1.936" << false;
        QTest::newRow("numeric, not textual") << "1.9" << "1.10" << true;
        QTest::newRow("any separator") << "1-2-3" << "1.2.4" << true;
        // The second dot stops reading, so "1..2" counts as 1. That is below 1.0.1, and minimize
        // likewise gives "1.0".
        QTest::newRow("two separators end it") << "1..2" << "1.0.1" << true;
        QTest::newRow("suffix ends it") << "1.2beta" << "1.2.1" << true;
        QTest::newRow("leading letter") << "v9.0" << "0.0.0.1" << true;
        QTest::newRow("empty") << "" << "0.0.0.1" << true;
        QTest::newRow("empty equals zero") << "" << "0" << false;
        QTest::newRow("negative") << "1.-1" << "1.0" << true;
        // The over-long field reads as 2147483647, the largest 32-bit int. The right side's extra
        // .1 then makes it the larger one.
        QTest::newRow("overflow reads the limit") << "99999999999" << "2147483647.1" << true;
        QTest::newRow("fifth number ignored") << "1.2.3.4.9" << "1.2.3.4.1" << false;
        // The blank splits fields like a dot, so "2 1" reads as 2.1, which is above 2.0.5.
        QTest::newRow("blank separator") << "2 1" << "2.0.5" << false;
    }

    void isLess() {
        QFETCH(QString, version1);
        QFETCH(QString, version2);
        QFETCH(bool, less);
        QCOMPARE(Version::isLess(version1, version2), less);
    }

    void minimize_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("expected");
        QTest::newRow("build dropped") << "3.0.1.936" << "3.0.1";
        // Major and minor are always kept, the patch only when it is non-zero, and the build
        // never.
        QTest::newRow("zero patch dropped") << "3.1.0.12" << "3.1";
        QTest::newRow("empty") << "" << "0.0";
        QTest::newRow("leading zeros") << "03.007.0010" << "3.7.10";
        QTest::newRow("hyphens") << "1-2-3" << "1.2.3";
        QTest::newRow("two separators") << "1..2" << "1.0";
        QTest::newRow("suffix") << "1.2beta" << "1.2";
        // A leading letter stops parsing before any number is read, so the result is the same
        // "0.0" as for an empty string.
        QTest::newRow("leading letter") << "v1.2.3" << "0.0";
        QTest::newRow("leading blanks") << " 4. 5. 6" << "4.5.6";
        // The overflowing field is clamped to 2147483647, and the trailing 3 does not appear in
        // the result.
        QTest::newRow("overflow") << "1.99999999999.3" << "1.2147483647";
    }

    void minimize() {
        QFETCH(QString, version);
        QFETCH(QString, expected);
        QCOMPARE(Version::minimize(version), expected);
    }
};

QTEST_GUILESS_MAIN(VersionTest)
#include "version_test.moc"
