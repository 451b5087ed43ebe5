// The installer started without an install path: it reports, asks to quit and
// copies nothing. (The copy itself runs in the end-to-end test, between two
// builds of a stand-in application.)

#include "softwareupdate/installer.h"

#include <QtTest>

#include <QUrlQuery>

#include "feedback/analytics.h"
#include "http/http_application_context.h"
#include "http/http_requests_pool.h"
#include "softwareupdate/parameters.h"
#include "support/loopback_http_server.h"
#include "support/settings_folder.h"

using SoftwareUpdate::Installer;

// A single case. It sets up analytics against a local collector, runs an Installer whose
// parameters hold no install path, and checks both the signals it emits and the analytics events
// that reach the collector.
class InstallerTest : public QObject {
    Q_OBJECT

private slots:
    void withoutInstallPath() {
        QTemporaryDir settings;
        qmtest::nameTestApplication();
        // Settings are redirected to a temporary folder and QM_ANALYTICS_URL is set before
        // Analytics is initialized, so the events are sent to `collector` and can be read back
        // below.
        QVERIFY(qmtest::useOwnSettingsFolder(settings));
        qmtest::LoopbackHttpServer collector;
        qputenv("QM_ANALYTICS_URL", collector.url("/collect").toUtf8());
        quillmark::http::HttpApplicationContext context{boost::function<void(boost::exception_ptr)>()};
        QSharedPointer<quillmark::http::HttpRequestsPool> pool(new quillmark::http::HttpRequestsPool(context, 1));
        auto analytics = Feedback::Analytics::initialize(pool, "UA-1-1", "client", "Audrel", "3.1",
                                                         Feedback::Analytics::QuillmarkBackend);

        QStringList emitted;
        {
            // The parameters carry "--other" but no install path. The installer is destroyed at
            // the end of the block, so every recorded signal came from install() or from the
            // destructor.
            Installer installer(QSharedPointer<SoftwareUpdate::Parameters>::create(QStringList{"audrel", "--other"}),
                                "audrel-installer");
            connect(&installer, &Installer::started, this, [&] { emitted << "started"; });
            connect(&installer, &Installer::completed, this, [&] { emitted << "completed"; });
            connect(&installer, &Installer::failed, this, [&] { emitted << "failed"; });
            connect(&installer, &Installer::quitRequested, this, [&] { emitted << "quitRequested"; });
            installer.install();
        }
        // Only quitRequested is emitted: started, completed and failed stay silent without an
        // install path, even though Started and Failed events are still reported.
        QCOMPARE(emitted, QStringList{"quitRequested"});

        // "Started" goes through the pool's queue, "Failed" at once: either may come first.
        QVERIFY(collector.record().waitFor(2));
        QStringList events;
        for (const qmtest::ReceivedRequest& request : collector.requests()) {
            // The parameters are in the query string of the request target. The ec, ea and el
            // values are joined as category/action/label, and the label is fully decoded.
            const QUrlQuery query(QString::fromLatin1(request.target()).section('?', 1));
            events << query.queryItemValue("ec") + "/" + query.queryItemValue("ea") + "/" +
                          query.queryItemValue("el", QUrl::FullyDecoded);
        }
        events.sort();
        // The Failed label is the installer's message exactly as sent, spelling included. Started
        // has an empty label.
        const QStringList expected{"Update/Failed/SoftwareUpdate::Installer: no install parameter, quiting",
                                   "Update/Started/"};
        QCOMPARE(events, expected);
        analytics.reset();
    }
};

QTEST_GUILESS_MAIN(InstallerTest)
#include "installer_test.moc"
