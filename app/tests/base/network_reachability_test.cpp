/*
 * Tests NetworkReachability on Linux. The shared instance lives only while strong references
 * exist, checkNow stays silent when nothing changed, and a failed start is logged. The route tests
 * watch it follow default routes and link state. main re-runs the program inside a private user
 * and network namespace when the system allows one. Otherwise it stores the reason in g_refusal,
 * and the route cases skip. Recorder captures the reachableChanged and reachableUpdated signals in
 * order, so tests can wait on them with qWaitFor.
 */
#include "base/network_reachability.h"

#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "base/log.h"
#include "http/http_application_context.h"
#include "log_file.h"

using Base::NetworkReachability;

namespace {

// Upper bound in milliseconds for every process wait and poll; it only guards against hangs.
constexpr int generous = 60000;
// Marks the re-executed run; main strips it before QTest sees the arguments.
const char* const inPrivateNetwork = "--in-private-network";

// Why the route cases cannot run here; empty when they can.
QString g_refusal;

// Changes the private network with iproute2; "" when it worked, else its message.
QString ip(const QStringList& arguments) {
    // Output and errors are merged, so a failing ip command's error text becomes the returned
    // message.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("ip"), arguments);
    // Covers a failed start, a timeout and a crash alike, since waitForFinished returns false when
    // the process never ran.
    if (!process.waitForFinished(generous) || process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("ip did not run");
    if (process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAll()).trimmed();
    return QString();
}

// Expands to an unbraced if around QSKIP, which returns from the test function. It must stand as
// its own statement at the top of a test.
#define REQUIRE_PRIVATE_NETWORK()                                                                             \
    if (!g_refusal.isEmpty())                                                                                 \
    QSKIP(qPrintable(QStringLiteral("needs a private network namespace (unshare -rn), refused here: ") + g_refusal))

// Records the signals in the order they come, each "changed" with the answer
// read when it came, as a reader of the property would.
class Recorder : public QObject {
public:
    explicit Recorder(NetworkReachability* reachability) {
        // Reads isReachable inside the handler, so each entry shows the value at the moment of
        // emission, not a later one.
        connect(reachability, &NetworkReachability::reachableChanged, this, [this, reachability] {
            events << (reachability->isReachable() ? QStringLiteral("changed: reachable")
                                                   : QStringLiteral("changed: unreachable"));
        });
        // An "updated" entry carries no value; only its place in the order matters.
        connect(reachability, &NetworkReachability::reachableUpdated, this,
                [this] { events << QStringLiteral("updated"); });
    }

    // Every "changed" is followed at once by "updated".
    bool pairsInOrder() const {
        // An odd count means some "changed" still lacks its "updated", or an "updated" came alone.
        if (events.size() % 2 != 0)
            return false;
        // Example: ["changed: reachable", "updated"] passes; ["updated", "changed: reachable"]
        // fails at index 0.
        for (int i = 0; i < events.size(); i += 2) {
            if (!events.at(i).startsWith(QLatin1String("changed")) || events.at(i + 1) != QLatin1String("updated"))
                return false;
        }
        return true;
    }

    QStringList events;
};

}  // namespace

class NetworkReachabilityTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dataHome;
    // Built from an empty argument and shared by every instance the tests create.
    quillmark::http::HttpApplicationContext m_context{{}};

    QSharedPointer<NetworkReachability> makeReachability() {
        // Each call creates a new instance watching one loopback HTTPS URL.
        return NetworkReachability::initialize(m_context, {QStringLiteral("https://127.0.0.1/")});
    }

private slots:
    void initTestCase() {
        QVERIFY(basetest::useOwnDataFolder(m_dataHome));
        Base::Log::initialize({});
    }

    void instanceFollowsTheOwner() {
        QVERIFY(NetworkReachability::instance().isNull());
        QSharedPointer<NetworkReachability> owner = makeReachability();
        QVERIFY(owner);
        // instance() hands out the owner's object while the owner holds it.
        QCOMPARE(NetworkReachability::instance(), owner);
        {
            QSharedPointer<NetworkReachability> reader = NetworkReachability::instance();
            owner.reset();
            // Only the owner was dropped; the reader's reference still keeps the object alive.
            QVERIFY2(NetworkReachability::instance(), "a reader's strong reference keeps it");
        }
        // Once the last strong reference is gone, instance() answers null rather than creating a
        // new one.
        QVERIFY(NetworkReachability::instance().isNull());
    }

    void checkNowEmitsNothing() {
        QSharedPointer<NetworkReachability> reachability = makeReachability();
        Recorder recorder(reachability.get());
        reachability->checkNow();
        // Delivers any queued signals before the check, so a late emission would still be seen.
        QCoreApplication::processEvents();
        QCOMPARE(recorder.events, QStringList());
    }

    // Without a descriptor left the watch cannot start: it says so in the log.
    void startFailureIsLogged() {
#if defined(QM_ADDRESS_SANITIZER)
        QSKIP("UndefinedBehaviorSanitizer's vptr check needs free descriptors of its own to read memory");
#endif
        rlimit original = {};
        QVERIFY(getrlimit(RLIMIT_NOFILE, &original) == 0);
        // dup returns the lowest free descriptor. Closing it again leaves that number as the next
        // one to be allocated.
        const int lowestFree = dup(STDIN_FILENO);
        QVERIFY(lowestFree >= 0);
        close(lowestFree);
        rlimit exhausted = original;
        // New descriptors must lie below the soft limit, so with the limit at the lowest free
        // number no descriptor can open. For example, if 0 through 6 are taken, dup gives 7, the
        // limit becomes 7, and the watch's socket fails with "Too many open files".
        exhausted.rlim_cur = rlim_t(lowestFree);
        QVERIFY(setrlimit(RLIMIT_NOFILE, &exhausted) == 0);
        QSharedPointer<NetworkReachability> reachability = makeReachability();
        // Restored at once, so that the log reader and the rest of the process can open files
        // again.
        QVERIFY(setrlimit(RLIMIT_NOFILE, &original) == 0);

        const QString expected = QStringLiteral("Cannot watch the network (socket: Too many open files); "
                                                "reachability changes will not be reported");
        // The sink writes on its own thread, so the line is polled for rather than read once.
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const QString& line : basetest::logFileLines(Base::Log::logFile())) {
                    if (line.contains(QLatin1String("[NetworkReachability]")) && line.endsWith(expected))
                        return true;
                }
                return false;
            },
            generous));
    }

    // A new namespace has only its loopback interface, down, and no routes.
    void defaultRouteComesAndGoes() {
        REQUIRE_PRIVATE_NETWORK();
        QSharedPointer<NetworkReachability> reachability = makeReachability();
        Recorder recorder(reachability.get());
        QVERIFY(!reachability->isReachable());

        QCOMPARE(ip({"link", "set", "lo", "up"}), QString());
        // Bringing lo up produces some event; the following check shows it did not make the
        // network reachable.
        QVERIFY(QTest::qWaitFor([&] { return !recorder.events.isEmpty(); }, generous));
        QVERIFY2(!reachability->isReachable(), "an interface without a default route reaches nothing");

        // The change is reported as it happens; the wait's bound is only for a hang.
        QCOMPARE(ip({"route", "add", "default", "dev", "lo"}), QString());
        QVERIFY(QTest::qWaitFor([&] { return recorder.events.contains("changed: reachable"); }, generous));
        // Waits for the "updated" that must trail the last "changed".
        QVERIFY(QTest::qWaitFor([&] { return recorder.pairsInOrder(); }, generous));
        QVERIFY(reachability->isReachable());

        // Cleared so earlier events cannot satisfy the waits below.
        recorder.events.clear();
        QCOMPARE(ip({"route", "del", "default", "dev", "lo"}), QString());
        QVERIFY(QTest::qWaitFor([&] { return recorder.events.contains("changed: unreachable"); }, generous));
        QVERIFY(QTest::qWaitFor([&] { return recorder.pairsInOrder(); }, generous));
        QVERIFY(!reachability->isReachable());
    }

    void interfaceGoingDownEndsReach_data() {
        QTest::addColumn<QStringList>("route");
        QTest::newRow("IPv4") << QStringList{"route", "add", "default", "dev", "lo"};
        // The same test runs with an IPv6 default route, added with ip -6.
        QTest::newRow("IPv6") << QStringList{"-6", "route", "add", "default", "dev", "lo"};
    }

    void interfaceGoingDownEndsReach() {
        REQUIRE_PRIVATE_NETWORK();
        QFETCH(QStringList, route);
        QSharedPointer<NetworkReachability> reachability = makeReachability();
        Recorder recorder(reachability.get());
        QCOMPARE(ip({"link", "set", "lo", "up"}), QString());
        QCOMPARE(ip(route), QString());
        QVERIFY(QTest::qWaitFor([&] { return recorder.events.contains("changed: reachable"); }, generous));

        // Taking the link down drops its routes, so reachability must end for either address
        // family.
        QCOMPARE(ip({"link", "set", "lo", "down"}), QString());
        QVERIFY(QTest::qWaitFor([&] { return recorder.events.contains("changed: unreachable"); }, generous));
        QVERIFY(QTest::qWaitFor([&] { return recorder.pairsInOrder(); }, generous));
        QVERIFY(!reachability->isReachable());
    }
};

// The route cases need a network of their own: the program starts itself again
// inside a private user and network namespace, where it may change routes.
int main(int argc, char** argv) {
    std::vector<char*> arguments(argv, argv + argc);
    // In the re-executed run the flag is removed and the tests run in the namespace with g_refusal
    // empty.
    if (argc > 1 && strcmp(argv[1], inPrivateNetwork) == 0) {
        arguments.erase(arguments.begin() + 1);
    } else {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::MergedChannels);
        // A trial run of unshare -rn with "true" shows whether this system allows the namespaces,
        // before the process is replaced.
        probe.start(QStringLiteral("unshare"), {"-rn", "true"});
        if (probe.waitForFinished(generous) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
            std::vector<char*> command = {const_cast<char*>("unshare"), const_cast<char*>("-rn"), argv[0],
                                          const_cast<char*>(inPrivateNetwork)};
            command.insert(command.end(), argv + 1, argv + argc);
            command.push_back(nullptr);
            // On success execvp never returns. The process becomes unshare running this program
            // again with the flag and the original arguments.
            execvp("unshare", command.data());
            // Reached only when execvp failed, so errno still holds its reason.
            g_refusal = QStringLiteral("unshare: ") + QString::fromLocal8Bit(strerror(errno));
        } else {
            const QString output = QString::fromLocal8Bit(probe.readAll()).trimmed();
            // Falls back to QProcess's error text when the probe printed nothing, for example when
            // unshare could not be started.
            g_refusal = output.isEmpty() ? probe.errorString() : output;
        }
    }
    // QCoreApplication takes the count by reference and QTest reads the same array, so both see
    // the arguments without the flag.
    int count = int(arguments.size());
    QCoreApplication app(count, arguments.data());
    NetworkReachabilityTest test;
    return QTest::qExec(&test, count, arguments.data());
}

#include "network_reachability_test.moc"
