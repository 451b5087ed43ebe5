/*
 * Checks that setting a percentage badge text on an Extras object sends launcher progress as an
 * Update signal on the session bus, and that other texts are only stored. A LauncherListener on
 * its own named connection records every Update with its application id and property map. Each
 * test subscribes the listener first, builds the Extras object, sets text, waits for exactly one
 * recorded update and compares it. The named connection is released at the end so that the next
 * test can open it again.
 */
#include "gui/qml/linux/mac_extras.h"

#include <QDBusConnection>
#include <QVariantMap>
#include <QtTest>

namespace {

// Wait limit in milliseconds for a bus signal. QTRY macros return as soon as the condition holds,
// so a large value only costs time when a test fails.
const int kGenerous = 60000;

// A launcher's view of the badge: every Update signal on the session bus.
class LauncherListener : public QObject {
    Q_OBJECT

public:
    explicit LauncherListener(QDBusConnection connection) : m_connection(connection) {}

    bool listen() {
        // An empty service and path match Update from any sender and object. Returns false if the
        // match cannot be added, which the tests check.
        return m_connection.connect(QString(), QString(), "com.canonical.Unity.LauncherEntry", "Update", this,
                                    SLOT(onUpdate(QString, QVariantMap)));
    }

    // Every received signal in arrival order. The tests expect exactly one entry, so a second
    // emission from one set call fails them.
    QList<QPair<QString, QVariantMap>> updates;

public slots:
    void onUpdate(const QString& application, const QVariantMap& properties) {
        updates.append({application, properties});
    }

private:
    QDBusConnection m_connection;
};

}  // namespace

class MacExtrasTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Without a session bus the listener could never subscribe, so the whole class is skipped
        // rather than failed.
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("needs a session bus (run under dbus-run-session)");
    }

    void badgeBecomesLauncherProgress_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantMap>("expected");
        // 42% maps to progress 0.42, the number before the percent sign divided by 100, with
        // visibility on.
        QTest::newRow("percent") << "42%" << QVariantMap{{"progress", 0.42}, {"progress-visible", true}};
        QTest::newRow("complete") << "100%" << QVariantMap{{"progress", 1.0}, {"progress-visible", true}};
        // An empty text sends only progress-visible false, with no progress key.
        QTest::newRow("removed") << "" << QVariantMap{{"progress-visible", false}};
    }

    void badgeBecomesLauncherProgress() {
        QFETCH(QString, text);
        QFETCH(QVariantMap, expected);
        // Separate connection named launcher. It must be released with disconnectFromBus before
        // the next test opens the same name.
        LauncherListener listener(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "launcher"));
        QVERIFY(listener.listen());
        Gui::Qml::OSX::Extras extras;
        extras.setBadgeLabelText(text);
        QCOMPARE(extras.badgeLabelText(), text);
        // Comparing with 1 also fails if a second Update has arrived by the time the first is
        // seen.
        QTRY_COMPARE_WITH_TIMEOUT(listener.updates.size(), 1, kGenerous);
        QCOMPARE(listener.updates.first().first, QStringLiteral("application://audrel.desktop"));
        const QVariantMap properties = listener.updates.first().second;
        // The key lists are compared first because the loop below only checks the expected keys
        // and would miss extra ones.
        QCOMPARE(properties.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(properties.value(it.key()), it.value());
        QDBusConnection::disconnectFromBus("launcher");
    }

    // Texts that are not a percentage stay in memory only.
    void otherTextsAreKeptButNotSent() {
        LauncherListener listener(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "launcher"));
        QVERIFY(listener.listen());
        Gui::Qml::OSX::Extras extras;
        // "new" is not a percentage and must send nothing, so the single update counted below
        // comes from 7%.
        extras.setBadgeLabelText("new");
        extras.setBadgeLabelText("7%");
        QTRY_COMPARE_WITH_TIMEOUT(listener.updates.size(), 1, kGenerous);
        // 7% gives 0.07. QCOMPARE on doubles tolerates rounding in the division.
        QCOMPARE(listener.updates.first().second.value("progress").toDouble(), 0.07);
        // The stored text is the last one set, whether or not it was sent.
        QCOMPARE(extras.badgeLabelText(), QStringLiteral("7%"));
        QDBusConnection::disconnectFromBus("launcher");
    }
};

QTEST_GUILESS_MAIN(MacExtrasTest)
#include "mac_extras_test.moc"
