/*
 * Checks how Links::reset swaps the installed link table. A test subclass records, as it is
 * destroyed, whether Links::instance() still pointed at it. That lets the test tell that each
 * replacement was installed before the old table was deleted. The test installs two tables one
 * after another, then resets to null, and checks the instance after each step.
 */
#include "feedback/links.h"

#include <memory>

#include <QtTest>

using Feedback::Links;

namespace {

// A table whose links name it, and which notes whether the installed table was
// still itself when it was deleted.
class NamedLinks : public Links {
public:
    // The flag pointer must outlive the object; the test passes addresses of locals that live
    // through the whole slot.
    NamedLinks(QString name, bool* installedAtDeletion) : m_name(std::move(name)), m_installedAtDeletion(installedAtDeletion) {}
    // Writes true only if this table is deleted while still installed, and false once another
    // table or none has taken its place.
    ~NamedLinks() override { *m_installedAtDeletion = Links::instance() == this; }

    // Only these three links carry the name, so the test can tell which table answers; every other
    // link is empty.
    QString downloadXmlUrl() const override { return m_name + "/feed"; }
    QString mailSupport() const override { return "mailto:" + m_name; }
    QString webUrl() const override { return m_name; }
    QString webCopyrightUrl() const override { return {}; }
    QString webHelpUrl() const override { return {}; }
    QString webThanksUrl() const override { return {}; }
    QString webFeedbackUrl() const override { return {}; }
    QString webFacebookUrl() const override { return {}; }
    QString webMessagesUrl() const override { return {}; }
    QString webTwitterUrl() const override { return {}; }
    QString webYouTubeUrl() const override { return {}; }
    QString webRedditUrl() const override { return {}; }
    QString socialUrl() const override { return {}; }
    QString socialReferrerUrl() const override { return {}; }
    QString socialViaUrl() const override { return {}; }
    QString crashServerUrl() const override { return {}; }
    QString crashSettingsUrl() const override { return {}; }

private:
    QString m_name;
    bool* m_installedAtDeletion;
};

}  // namespace

class LinksTest : public QObject {
    Q_OBJECT

private slots:
    // Requires that no table is installed when the slot starts, and leaves none installed when it
    // ends.
    void replacingDeletesThePreviousTableAfterInstallingTheNewOne() {
        QVERIFY(Links::instance() == nullptr);

        // Starts true, so the later check fails unless the destructor ran and saw another table
        // already installed.
        bool firstInstalledAtDeletion = true;
        Links::reset(std::make_unique<NamedLinks>("http://first.test", &firstInstalledAtDeletion));
        QCOMPARE(Links::instance()->webUrl(), QStringLiteral("http://first.test"));

        bool secondInstalledAtDeletion = true;
        Links::reset(std::make_unique<NamedLinks>("http://second.test", &secondInstalledAtDeletion));
        // The second reset destroyed the first table, and at that moment the second was already
        // the instance.
        QVERIFY(!firstInstalledAtDeletion);
        QCOMPARE(Links::instance()->mailSupport(), QStringLiteral("mailto:http://second.test"));

        // Resetting to null destroys the second table after the instance has become null.
        Links::reset(nullptr);
        QVERIFY(!secondInstalledAtDeletion);
        QVERIFY(Links::instance() == nullptr);
    }
};

QTEST_GUILESS_MAIN(LinksTest)
#include "links_test.moc"
