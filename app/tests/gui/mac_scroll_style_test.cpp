#include "gui/linux/mac_scroll_style.h"

#include <QMetaEnum>
#include <QSignalSpy>
#include <QtTest>

using Gui::OSX::MacScrollStyle;

class MacScrollStyleTest : public QObject {
    Q_OBJECT

private slots:
    // Permanent scroll bars: Basic from the start, read as QML reads it.
    void alwaysBasic() {
        MacScrollStyle style;
        QCOMPARE(style.style(), MacScrollStyle::Basic);
        QCOMPARE(style.property("style").toInt(), 1);
        const QMetaEnum styles = QMetaEnum::fromType<MacScrollStyle::Style>();
        QCOMPARE(styles.keyToValue("Invisible"), 0);
        QCOMPARE(QByteArray(QMetaType::typeName(qMetaTypeId<MacScrollStyle::Style>())),
                 QByteArray("Gui::OSX::MacScrollStyle::Style"));
    }
};

QTEST_GUILESS_MAIN(MacScrollStyleTest)
#include "mac_scroll_style_test.moc"
