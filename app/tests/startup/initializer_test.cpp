/*
 * Tests the product initialiser against one HTTP context and request pool that main owns and every
 * test shares. The checks cover the product identifiers, the order and uniqueness of QML type
 * registrations, command-line parsing, the link table, the services that initSingletons starts,
 * the theme handed to floating windows, and the terms prompt. main sends the XDG folders and the
 * web services to a temporary home and a closed port. It then builds one initialiser that lives
 * only across the creation of the application object. Each test then makes its own initialiser,
 * usually through parsed(), and destroys it before the next test.
 */
#include <memory>

#include <QDesktopServices>
#include <QDialog>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickView>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QtTest>

#include "base/application.h"
#include "converter/application_links.h"
#include "feedback/web_services.h"
#include "gui/dialog.h"
#include "http/http_application_context.h"
#include "http/http_requests_pool.h"
#include "notification/user_notification_center.h"
#include "test_initializer.h"

namespace {

// Catches the links handed to the desktop, so that no browser starts.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    // QDesktopServices calls the handler by slot name, so open must stay a slot taking a QUrl for
    // the links to be caught.
    OpenedUrls() {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // Unregistering both schemes keeps a later test from opening links through a destroyed object.
    ~OpenedUrls() override {
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // Links in the order they were opened; duplicates are kept.
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

// The QML type id of one type of each module, in the order of registration:
// ids are handed out in increasing order, and a registration that ran again
// would give the type a new one.
QList<int> moduleTypeIds() {
    // qmlTypeId gives -1 for a type not registered under that module and version, which
    // registrationsRunOnceInOrder rejects.
    return {qmlTypeId("quillmark.multimedia", 1, 0, "Player"),
            qmlTypeId("quillmark.base", 1, 0, "Screen"),
            qmlTypeId("quillmark.gui", 1, 0, "TooltipArea"),
            qmlTypeId("quillmark.mvvm", 1, 0, "Dialog"),
            qmlTypeId("quillmark.application", 1, 0, "MediaItemViewModel"),
            qmlTypeId("quillmark.notification", 1, 0, "NotificationType")};
}

}  // namespace

// Holds references into main's context and pool, so it must not outlive main's scope.
class InitializerTest : public QObject {
    Q_OBJECT

public:
    InitializerTest(quillmark::http::HttpApplicationContext& context,
                    const QSharedPointer<quillmark::http::HttpRequestsPool>& pool)
        : m_context(context), m_pool(pool) {}

private:
    // The fixed path is prepended because the parser takes the first entry as the program name:
    // parsed({"-l","de"}) parses {"/opt/Audrel/bin/audrel","-l","de"}.
    std::unique_ptr<qmtest::TestInitializer> parsed(const QStringList& arguments) {
        auto initializer = std::make_unique<qmtest::TestInitializer>(m_context, m_pool);
        initializer->parseArgs(QStringList{QStringLiteral("/opt/Audrel/bin/audrel")} + arguments);
        // The caller owns the initialiser; destroying it tears down what it set up, as services
        // relies on.
        return initializer;
    }

    quillmark::http::HttpApplicationContext& m_context;
    // This copy keeps the pool alive while tests run, after main has dropped its own.
    QSharedPointer<quillmark::http::HttpRequestsPool> m_pool;

private slots:
    void descriptionIdentifiers() {
        const AppUtils::ApplicationDesc desc = Audrel::productDescription();
        QCOMPARE(desc.organizationName, QString::fromLatin1(Feedback::WebServices::domain));
        // The tracking id must match this pattern, for example "XY-12345678-0".
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Z]{2}-[0-9]{8}-[0-9]$"))
                    .match(desc.analyticsTrackingId)
                    .hasMatch());
        // A UUID in Qt's reading, written as Qt writes one: lower-case, without braces.
        QVERIFY(!QUuid(desc.installerProductId).isNull());
        // The round trip rejects braces and upper case, because either would parse but be
        // rewritten differently by Qt.
        QCOMPARE(QUuid(desc.installerProductId).toString(QUuid::WithoutBraces), desc.installerProductId);
    }

    void registrationsRunOnceInOrder() {
        const QList<int> ids = moduleTypeIds();
        for (int i = 0; i < ids.size(); ++i) {
            QVERIFY2(ids[i] >= 0, qPrintable(QString::number(i)));
            // The i == 0 check short-circuits, so ids[-1] is never read; later ids must rise
            // strictly.
            QVERIFY2(i == 0 || ids[i - 1] < ids[i], qPrintable(QString::number(i)));
        }
        // Another initialiser, now that the application object exists, registers nothing again.
        qmtest::TestInitializer another(m_context, m_pool);
        // Equal lists show that no type received a new id, which a second registration would have
        // caused.
        QCOMPARE(moduleTypeIds(), ids);
    }

    void uncreatableTypeNamesItself() {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // An empty URL is enough here because the component is only compiled from data and fails
        // on the uncreatable type.
        component.setData("import quillmark.application 1.0\nMediaItemViewModel {}\n", QUrl());
        QVERIFY(component.isError());
        QVERIFY2(component.errorString().contains(QStringLiteral("Cant'create MediaItemViewModel!")),
                 qPrintable(component.errorString()));
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("appcast");
        QTest::addColumn<QString>("messages");

        // Without --log, logSources yields one empty string rather than an empty list.
        const QStringList noLog{QString()};
        // The defaults come from the link table and are expected whenever no override is given.
        const QString feed = Audrel::ApplicationLinks().downloadXmlUrl();
        const QString messages = Audrel::ApplicationLinks().webMessagesUrl();
        QTest::newRow("nothing") << QStringList() << noLog << QString() << feed << messages;
        QTest::newRow("appcast") << QStringList{"--appcast", "http://127.0.0.1:8/cast.xml"} << noLog << QString()
                                 << "http://127.0.0.1:8/cast.xml" << messages;
        // An explicit empty value replaces the default feed instead of falling back to it.
        QTest::newRow("empty appcast") << QStringList{"--appcast="} << noLog << QString() << QString() << messages;
        QTest::newRow("short names") << QStringList{"-a", "a.xml", "-m", "m.xml", "-l", "de"} << noLog << "de"
                                     << "a.xml" << "m.xml";
        // "-lg" is read as the short locale option with value "g", so "http=d" is left as a
        // positional argument and no log is set.
        QTest::newRow("-lg is -l g") << QStringList{"-lg", "http=d"} << noLog << "g" << feed << messages;
        // Unlike "-lg", "--lg" is taken as the log option and consumes "http=d".
        QTest::newRow("--lg") << QStringList{"--lg", "http=d"} << QStringList{"http=d"} << QString() << feed
                              << messages;
        // Splitting on ';' keeps the empty middle part as an empty entry.
        QTest::newRow("log with empty part") << QStringList{"--log", "http=d;;Feedback=w"}
                                             << QStringList{"http=d", "", "Feedback=w"} << QString() << feed
                                             << messages;
        // The hand-over options sit beside the others without disturbing the locale or messages
        // read from them.
        QTest::newRow("hand-over options beside") << QStringList{"--suinstall=/tmp/x", "--locale=fr", "--sunolaunch",
                                                                 "1", "--messages", "m.xml", "--suupdated=1"}
                                                  << noLog << "fr" << feed << "m.xml";
        QTest::newRow("help and version") << QStringList{"--help", "-v", "--locale", "it"} << noLog << "it" << feed
                                          << messages;
        // Qt's parser counts an option whose value is missing as given, with an empty value.
        QTest::newRow("missing value") << QStringList{"--locale=ja", "--appcast"} << noLog << "ja" << QString()
                                       << messages;
    }

    void commandLine() {
        QFETCH(QStringList, arguments);
        const auto initializer = parsed(arguments);
        // QTEST compares against the named column of the current data row.
        QTEST(initializer->logSources(), "log");
        QTEST(initializer->locale(), "locale");
        QTEST(initializer->appcastUrl(), "appcast");
        QTEST(initializer->messagesUrl(), "messages");
    }

    void linkTableInPlaceOnConstruction() {
        // Emptying the instance first proves that construction, not an earlier test, put the link
        // table in place.
        Feedback::Links::reset(nullptr);
        qmtest::TestInitializer initializer(m_context, m_pool);
        QVERIFY(dynamic_cast<Audrel::ApplicationLinks*>(Feedback::Links::instance()));
    }

    // The page shown at the first start of a newer version is left out after
    // an update; the copy that only installs, running from the update folder,
    // leaves no trace in the registry of the makers' applications.
    void services_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("thanksPage");
        QTest::addColumn<bool>("registered");
        QTest::newRow("normal") << QStringList() << true << true;
        QTest::newRow("after an update") << QStringList{"--suupdated=1"} << false << true;
        QTest::newRow("installing") << QStringList{"--suinstall=/tmp/none", "--sunolaunch=1"} << true << false;
    }

    void services() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, thanksPage);
        QFETCH(bool, registered);
        // Each row starts from empty settings and an empty registry, so one row's records do not
        // leak into the next.
        QSettings().clear();
        QSettings registry(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                           QStringLiteral("ApplicationDirectories"));
        registry.clear();
        // The cleared registry is written out before the initialiser opens the same store.
        registry.sync();
        OpenedUrls opened;

        auto initializer = parsed(arguments);
        initializer->initSingletons();

        const QUrl thanks(Audrel::ApplicationLinks().webThanksUrl(), QUrl::TolerantMode);
        QCOMPARE(opened.urls.contains(thanks), thanksPage);
        // Reloads what the initialiser wrote from its own QSettings object.
        registry.sync();
        // One key per application name and version pair; the registered rows expect exactly this
        // key.
        const QString launchKey = QStringLiteral("%1/%2/Directory")
                                      .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
        QCOMPARE(registry.allKeys(), registered ? QStringList{launchKey} : QStringList());
        // The alert sound went to the centre that the rest of the application reaches.
        QVERIFY(initializer->userNotificationCenter());
        QCOMPARE(Notification::ViewModel::UserNotificationCenter::instance(),
                 initializer->userNotificationCenter().data());
        QVERIFY(QFile::exists(QStringLiteral(":/audio/alert.wav")));
        // Destroying the initialiser must clear the singleton, showing that the initialiser owns
        // the notification centre.
        initializer.reset();
        QCOMPARE(Notification::ViewModel::UserNotificationCenter::instance(), nullptr);
    }

    void windowsGetTheProductTheme() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The probe is written to disk because showDialog takes a URL, and the window is then
        // found by that local path.
        const QString view = folder.filePath(QStringLiteral("ThemeProbe.qml"));
        QFile file(view);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick 2.15\nItem { property QtObject theme: themeContext }\n");
        file.close();

        auto initializer = parsed({});
        initializer->initResources();
        Mvvm::Qml::Dialog host;
        // A floating dialog opens its own top-level QQuickView, which the loop below looks for.
        host.showDialog(QUrl::fromLocalFile(view).toString(), Mvvm::Qml::Dialog::FloatingDialog);
        QQuickView* window = nullptr;
        for (QWindow* candidate : QGuiApplication::topLevelWindows())
            if (auto* quick = qobject_cast<QQuickView*>(candidate); quick && quick->source().toLocalFile() == view)
                window = quick;
        QVERIFY(window && window->rootObject());
        auto* theme = window->rootObject()->property("theme").value<QObject*>();
        QVERIFY(theme);
        // The context's base URL shows that the theme object was built from the product's
        // Theme.qml resource.
        QCOMPARE(qmlContext(theme)->baseUrl(), QUrl(QStringLiteral("qrc:/gui/Theme.qml")));
        window->close();
        // Closing and deleting the window keeps it out of the top-level windows that later tests
        // see.
        window->deleteLater();
    }

    void declinedTermsQuit() {
        QSettings().clear();
        auto initializer = parsed({});
        // With settings cleared, no earlier agreement is recorded, so the terms are shown.
        initializer->checkAgreement();
        bool declined = false;
        // The terms come up as a modal window once the loop runs; decline them.
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            if (auto* terms = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                declined = true;
                terms->reject();
            }
        });
        // The prompt appears only once the event loop runs, so the timer polls for it every 20 ms.
        poll.start(20);
        // A guard against a prompt that never appears: exiting with 2 fails the comparison instead
        // of hanging.
        QTimer::singleShot(60000, [] { QCoreApplication::exit(2); });
        // Declining the terms must end the loop with code 0.
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(declined);
    }
};

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid())
        return 3;
    // Each XDG variable points to a subfolder named after that variable inside the temporary home.
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, QFile::encodeName(home.filePath(QString::fromLatin1(variable))));
    qmtest::pointServicesNowhere(home);

    // Built with an empty error handler, and shared by the pool and every initialiser.
    quillmark::http::HttpApplicationContext context(boost::function<void(boost::exception_ptr)>{});
    auto pool = QSharedPointer<quillmark::http::HttpRequestsPool>::create(context, 20);
    int result = 0;
    {
        // The product's registrations reach Qt before the application object exists.
        auto registering = std::make_unique<qmtest::TestInitializer>(context, pool);
        Base::Application application(argc, argv);
        // Destroyed as soon as the application object exists, leaving only its registrations
        // behind.
        registering.reset();
        // Default QSettings and the registry key that services checks both depend on these names.
        QCoreApplication::setOrganizationName(Audrel::productDescription().organizationName);
        QCoreApplication::setApplicationName(Audrel::productDescription().applicationName);
        QCoreApplication::setApplicationVersion(Audrel::productDescription().applicationVersion);
        InitializerTest test(context, pool);
        result = QTest::qExec(&test, argc, argv);
    }
    // Dropped only after the application object and the test object, which holds its own copy, are
    // gone.
    pool.reset();
    return result;
}

#include "initializer_test.moc"
