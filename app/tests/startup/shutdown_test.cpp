// The whole chain run as the program runs it, with its real services, up to an
// event loop that ends at once with code 7: the program's exit code is what
// run() returns, and the services outlive the application object, going only
// with the initialiser. Prints what it saw and exits non-zero on a difference.
#include <cstdio>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include "base/network_reachability.h"
#include "feedback/advertisement.h"
#include "feedback/analytics.h"
#include "http/http_application_context.h"
#include "http/http_requests_pool.h"
#include "notification/system_notification_center.h"
#include "notification/user_notification_center.h"
#include "test_initializer.h"

namespace {

constexpr int loopResult = 7;

// How many of the five services the chain builds can still be reached.
int reachableServices() {
    return int(Feedback::Analytics::instance() != nullptr) +
           int(Gui::SystemNotificationCenter::instance() != nullptr) +
           int(Notification::ViewModel::UserNotificationCenter::instance() != nullptr) +
           int(!Base::NetworkReachability::instance().isNull()) +
           int(Feedback::Advertisement::instance() != nullptr);
}

// The product's chain with the main window left out: the loop ends as soon as it runs.
class QuickExitInitializer : public qmtest::TestInitializer {
public:
    using qmtest::TestInitializer::TestInitializer;

    int reachableAsLoopRan = -1;
    int reachableAsApplicationWent = -1;

protected:
    int runApp(const QSharedPointer<SoftwareUpdate::Manager>&, std::unique_ptr<Feedback::MessageCenter>&&) override {
        reachableAsLoopRan = reachableServices();
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed,
                         [this] { reachableAsApplicationWent = reachableServices(); });
        QTimer::singleShot(0, [] { QCoreApplication::exit(loopResult); });
        return QCoreApplication::exec();
    }
};

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid())
        return 3;
    // Settings, data and the single-instance channel in folders of this test alone.
    for (const char* variable : {"HOME", "TMPDIR", "XDG_RUNTIME_DIR"})
        qputenv(variable, QFile::encodeName(home.path()));
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(variable, QFile::encodeName(home.filePath(QString::fromLatin1(variable))));
    qmtest::pointServicesNowhere(home);

    quillmark::http::HttpApplicationContext context(boost::function<void(boost::exception_ptr)>{});
    auto pool = QSharedPointer<quillmark::http::HttpRequestsPool>::create(context, 20);
    int result = -1;
    int reachableAsLoopRan = -1;
    int reachableAsApplicationWent = -1;
    int reachableAfterRun = -1;
    {
        QuickExitInitializer initializer(context, pool);
        pool.reset();
        result = initializer.run(argc, argv);
        reachableAsLoopRan = initializer.reachableAsLoopRan;
        reachableAsApplicationWent = initializer.reachableAsApplicationWent;
        reachableAfterRun = reachableServices();
    }
    const int reachableAfterInitializer = reachableServices();

    std::printf("run() returned %d (loop ended with %d)\n", result, loopResult);
    std::printf("services reachable: %d as the loop ran, %d as the application object went, %d after run(), "
                "%d after the initialiser\n",
                reachableAsLoopRan, reachableAsApplicationWent, reachableAfterRun, reachableAfterInitializer);
    const bool expected = result == loopResult && reachableAsLoopRan == 5 && reachableAsApplicationWent == 5 &&
                          reachableAfterRun == 5 && reachableAfterInitializer == 0;
    std::printf("%s\n", expected ? "PASS" : "FAIL: expected 7, then 5, 5, 5 and 0");
    return expected ? 0 : 1;
}
