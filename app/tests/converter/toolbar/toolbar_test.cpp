// The toolbar over a real main view model, read through the English
// catalogue: its items fail at once (a missing file) or keep opening (a pipe
// nobody writes into until the test lets them fail).
#include <sys/stat.h>

#include <memory>

#include <QFile>
#include <QSharedPointer>
#include <QTranslator>
#include <QtQuickTest>

#include "converter/viewmodel/main.h"
#include "converter_fixtures.h"
#include "feedback/message_center.h"
#include "notification/user_notification_center.h"
#include "softwareupdate/manager.h"
#include "views/fixture_setup.h"
#include "views/view_screenshots.h"

using ViewModel::Main;
using ViewModel::MediaItem;

// What the QML tests reach as "fixture".
class ToolBarFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* main READ main CONSTANT)
    Q_PROPERTY(QString screenshotsDir READ screenshotsDir CONSTANT)

public:
    explicit ToolBarFixture(const qmtest::PrivateHome& home) : m_home(home) {
        qmtest::fillNarrowCache();
        m_center = Notification::ViewModel::UserNotificationCenter::initialize();
        // The English catalogue beside the program makes the plurals English.
        m_translator.load(QStringLiteral("Audrel_en"),
                          QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/translation"));
        QCoreApplication::installTranslator(&m_translator);
        m_main = std::make_unique<Main>(QSharedPointer<SoftwareUpdate::Manager>(),
                                        std::unique_ptr<Feedback::MessageCenter>());
        m_main->settingsViewModel()->setPath(m_home.file("out"));
    }

    ~ToolBarFixture() override {
        m_main.reset();
        MediaItem::waitForAbandonedConversions(60000);
    }

    QObject* main() const { return m_main.get(); }
    static QString screenshotsDir() { return qmtest::viewScreenshotsDir(); }

    // Adds an item that fails at once.
    Q_INVOKABLE bool addFailingItem() { return m_main->addItem(m_home.file(QStringLiteral("missing.mp4"))); }

    // Adds an item that keeps opening its own pipe until released.
    Q_INVOKABLE bool addOpeningItem() {
        const QString pipe = m_home.file(QStringLiteral("pipe%1.mp4").arg(m_pipes.size()));
        QFile::remove(pipe);
        if (::mkfifo(QFile::encodeName(pipe).constData(), 0600) != 0)
            return false;
        m_pipes << pipe;
        return m_main->addItem(pipe);
    }

    // Lets every opening item fail (an opening may read its pipe more than
    // once, so callers repeat until nothing converts), then removes all items.
    Q_INVOKABLE bool releaseItems() {
        for (const QString& pipe : qAsConst(m_pipes))
            qmtest::feedPipe(pipe);
        if (m_main->convertCount() > 0)
            return false;
        m_main->clearItems();
        m_main->mediaItems()->setFilterPhrase(QString());
        m_pipes.clear();
        return true;
    }

private:
    const qmtest::PrivateHome& m_home;
    QSharedPointer<Notification::ViewModel::UserNotificationCenter> m_center;
    std::unique_ptr<Main> m_main;
    QStringList m_pipes;
    QTranslator m_translator;
};

class Setup : public qmtest::FixtureSetup {
    Q_OBJECT

protected:
    std::unique_ptr<QObject> makeFixture(const qmtest::PrivateHome& home) override {
        return std::make_unique<ToolBarFixture>(home);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(converter_toolbar, Setup)
#include "toolbar_test.moc"
