// The preferences window over real output settings with an updater, the real
// in-app notification centre and the translator reading an English catalogue;
// the window host's folder dialog is answered by the test, and its main window
// is a stand-in holding the preferences.
#include <memory>

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QSettings>
#include <QSharedPointer>
#include <QtQuickTest>

#include "converter/viewmodel/settings.h"
#include "converter_fixtures.h"
#include "gui/dialog.h"
#include "gui/translator.h"
#include "http/http_application_context.h"
#include "http/http_requests_pool.h"
#include "notification/user_notification_center.h"
#include "softwareupdate/manager.h"
#include "support/view_engine.h"
#include "views/file_dialog_answers.h"
#include "views/fixture_setup.h"
#include "views/japanese_pictures.h"
#include "views/view_screenshots.h"

// What the QML tests reach as "fixture".
class PreferencesFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* settings READ settings CONSTANT)
    Q_PROPERTY(QObject* fileDialogs READ fileDialogs CONSTANT)
    Q_PROPERTY(QString screenshotsDir READ screenshotsDir CONSTANT)

public:
    explicit PreferencesFixture(const qmtest::PrivateHome& home) : m_home(home) {
        m_center = Notification::ViewModel::UserNotificationCenter::initialize();
        Gui::Translator::initialize(QStringLiteral("Audrel"), QString());
        m_context =
            std::make_unique<quillmark::http::HttpApplicationContext>(boost::function<void(boost::exception_ptr)>());
        m_pool.reset(new quillmark::http::HttpRequestsPool(*m_context, 1));
        // The feed is never asked for here.
        m_manager = QSharedPointer<SoftwareUpdate::Manager>::create(
            "audrel", "Audrel", "3.0.1", "http://127.0.0.1:9/appcast.xml", *m_context, m_pool);
        m_settings = std::make_unique<ViewModel::Settings>(m_manager);
        // What the start-up gives every window of the window host.
        for (const QString& path : qmtest::viewImportPaths())
            Mvvm::Qml::Dialog::addImportPath(path);
        Mvvm::Qml::Dialog::addQmlComponentContextProperty(QStringLiteral("themeContext"),
                                                          QString::fromLatin1(qmtest::productTheme));
    }

    ~PreferencesFixture() override {
        m_settings.reset();
        m_manager.reset();
        m_pool.reset();
        m_context.reset();
    }

    QObject* settings() const { return m_settings.get(); }
    QObject* fileDialogs() { return &m_fileDialogs; }
    static QString screenshotsDir() { return qmtest::viewScreenshotsDir(); }

    // A folder below the private home, made when missing.
    Q_INVOKABLE QString folder(const QString& name) const {
        const QString path = m_home.file(name);
        QDir().mkpath(path);
        return path;
    }

    Q_INVOKABLE QVariant storedValue(const QString& key) const { return QSettings().value(key); }
    Q_INVOKABLE static bool useJapanese(QObject* item) { return qmtest::useJapanese(item); }

    // The root object of the main window the window host shows, or null.
    Q_INVOKABLE QObject* mainWindowRoot() const {
        QQuickView* view = mainWindow();
        return view ? view->rootObject() : nullptr;
    }

    // Its close check refuses, so it goes without asking.
    Q_INVOKABLE void removeMainWindow() const {
        if (QQuickView* view = mainWindow())
            view->deleteLater();
    }

private:
    static QQuickView* mainWindow() {
        for (QWindow* window : QGuiApplication::allWindows()) {
            auto* view = qobject_cast<QQuickView*>(window);
            if (view && view->rootObject() && view->rootObject()->objectName() == QLatin1String("mainStandIn"))
                return view;
        }
        return nullptr;
    }

    const qmtest::PrivateHome& m_home;
    QSharedPointer<Notification::ViewModel::UserNotificationCenter> m_center;
    std::unique_ptr<quillmark::http::HttpApplicationContext> m_context;
    QSharedPointer<quillmark::http::HttpRequestsPool> m_pool;
    QSharedPointer<SoftwareUpdate::Manager> m_manager;
    std::unique_ptr<ViewModel::Settings> m_settings;
    qmtest::FileDialogAnswers m_fileDialogs;
};

class Setup : public qmtest::FixtureSetup {
    Q_OBJECT

protected:
    std::unique_ptr<QObject> makeFixture(const qmtest::PrivateHome& home) override {
        return std::make_unique<PreferencesFixture>(home);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(converter_preferences, Setup)
#include "preferences_test.moc"
