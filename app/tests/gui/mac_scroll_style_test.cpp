// Runs on a private session bus, where a stand-in desktop portal answers.

#include "gui/linux/mac_scroll_style.h"

#include <QElapsedTimer>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QtTest>

#include "portal_stand_in.h"

using Gui::OSX::MacScrollStyle;

namespace {

// Namespace and key of the setting that decides between overlay and permanent scroll bars.
const QString kDesktopInterface = "org.gnome.desktop.interface";
const QString kOverlayScrolling = "overlay-scrolling";
// Well below the bus's own time-out for a call (25 s), which a read without a
// time-out of its own would wait for.
constexpr qint64 kBeyondTimeOutMs = 15000;

// How the portal is set up before a MacScrollStyle is built: owning its name and answering, not
// owning the name, or owning it but never replying to Read.
enum class PortalStart { Answers, Absent, Hung };

}  // namespace

class MacScrollStyleTest : public QObject {
    Q_OBJECT

private slots:
    // Started once, before any MacScrollStyle exists, so its SettingChanged watcher is subscribed
    // first, which emitChanges relies on.
    void initTestCase() { m_portal.start(); }

    // Each row starts from a present, answering portal with no settings, whatever the previous row
    // left behind.
    void init() {
        m_portal.settings().clearAnswers();
        m_portal.settings().setHung(false);
        m_portal.setPresent(true);
    }

    void followsPortalAtStart_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<int>("style");

        QTest::newRow("overlay scroll bars")
            << int(PortalStart::Answers) << portal::nested(true) << int(MacScrollStyle::Invisible);
        QTest::newRow("permanent scroll bars")
            << int(PortalStart::Answers) << portal::nested(false) << int(MacScrollStyle::Basic);
        // A boolean wrapped only once is accepted as well.
        QTest::newRow("overlay, wrapped once")
            << int(PortalStart::Answers) << QVariant(true) << int(MacScrollStyle::Invisible);
        // Only a boolean counts: the string "true" falls back to Basic.
        QTest::newRow("a text instead of a boolean")
            << int(PortalStart::Answers) << portal::nested("true") << int(MacScrollStyle::Basic);
        // An invalid QVariant makes prepare store no answer, so Read replies NotFound.
        QTest::newRow("setting not found") << int(PortalStart::Answers) << QVariant() << int(MacScrollStyle::Basic);
        QTest::newRow("no portal") << int(PortalStart::Absent) << portal::nested(true) << int(MacScrollStyle::Basic);
        // A hung portal never answers Read. Construction must still finish within kBeyondTimeOutMs
        // and fall back to Basic.
        QTest::newRow("hung portal") << int(PortalStart::Hung) << portal::nested(true) << int(MacScrollStyle::Basic);
    }

    // The style at construction, read as QML reads it.
    void followsPortalAtStart() {
        QFETCH(int, start);
        QFETCH(QVariant, answer);
        QFETCH(int, style);

        prepare(PortalStart(start), answer);
        QElapsedTimer construction;
        construction.start();
        MacScrollStyle scrollStyle;
        // A read that waited for the bus's own call time-out would exceed this limit.
        QVERIFY2(construction.elapsed() < kBeyondTimeOutMs, "a silent portal held the interface beyond the time-out");
        // Read through the property system, which also shows that the property is registered.
        QCOMPARE(scrollStyle.property("style").toInt(), style);
    }

    void followsChanges_data() {
        QTest::addColumn<int>("start");
        QTest::newRow("portal answers") << int(PortalStart::Answers);
        // The object is built while the portal owns no name; changes sent once the portal is
        // present must still reach it.
        QTest::newRow("portal starts later") << int(PortalStart::Absent);
        QTest::newRow("hung portal") << int(PortalStart::Hung);
    }

    // From permanent scroll bars, each change in turn: the style after it and
    // how often styleChanged has been emitted by then.
    void followsChanges() {
        QFETCH(int, start);
        struct Step {
            QString nameSpace;
            QString key;
            QVariant value;
            MacScrollStyle::Style style;
            int emitted;
        };
        // Steps 2 to 4 change nothing: a repeated value, another key, another namespace. Steps 5
        // to 7 each flip the style, so the emitted count rises by one each time; the string
        // "false" reads as Basic.
        const Step steps[] = {
            {kDesktopInterface, kOverlayScrolling, true, MacScrollStyle::Invisible, 1},
            {kDesktopInterface, kOverlayScrolling, true, MacScrollStyle::Invisible, 1},
            {kDesktopInterface, "gtk-theme", false, MacScrollStyle::Invisible, 1},
            {"org.freedesktop.appearance", kOverlayScrolling, false, MacScrollStyle::Invisible, 1},
            {kDesktopInterface, kOverlayScrolling, portal::nested(false), MacScrollStyle::Basic, 2},
            {kDesktopInterface, kOverlayScrolling, portal::nested(true), MacScrollStyle::Invisible, 3},
            {kDesktopInterface, kOverlayScrolling, "false", MacScrollStyle::Basic, 4},
        };

        // Each row starts at permanent scroll bars, either answered with false or through the
        // Basic fallback when the portal is absent or hung.
        prepare(PortalStart(start), portal::nested(false));
        MacScrollStyle scrollStyle;
        QSignalSpy spy(&scrollStyle, &MacScrollStyle::styleChanged);
        QCOMPARE(scrollStyle.style(), MacScrollStyle::Basic);
        // Gives the portal its name in the row where it started absent, so the signals below come
        // from the name's owner.
        m_portal.setPresent(true);

        for (const Step& step : steps) {
            // emitChanges returns only after the watcher, subscribed before scrollStyle, has seen
            // the signal, so scrollStyle has handled it by then.
            m_portal.emitChanges(step.nameSpace, {{step.key, step.value}});
            QCOMPARE(scrollStyle.style(), step.style);
            QCOMPARE(spy.size(), step.emitted);
        }
    }

    void styleAsTheMetaTypeSystemKnowsIt() {
        const QMetaEnum styles = QMetaEnum::fromType<MacScrollStyle::Style>();
        // Fixed values: Invisible is 0 and Basic is 1, the ints used in the data columns above.
        QCOMPARE(styles.keyToValue("Invisible"), 0);
        QCOMPARE(styles.keyToValue("Basic"), 1);
        // The registered name must be fully qualified so that a lookup by that string finds the
        // type.
        QCOMPARE(QByteArray(QMetaType::typeName(qMetaTypeId<MacScrollStyle::Style>())),
                 QByteArray("Gui::OSX::MacScrollStyle::Style"));
    }

private:
    void prepare(PortalStart start, const QVariant& answer) {
        // An invalid answer stores nothing, leaving the setting not found.
        if (answer.isValid())
            m_portal.settings().setAnswer(kDesktopInterface, kOverlayScrolling, answer);
        m_portal.settings().setHung(start == PortalStart::Hung);
        // Only Absent drops the name. A hung portal keeps it, so calls reach the portal and wait.
        m_portal.setPresent(start != PortalStart::Absent);
    }

    portal::StandIn m_portal;
};

QTEST_GUILESS_MAIN(MacScrollStyleTest)
#include "mac_scroll_style_test.moc"
