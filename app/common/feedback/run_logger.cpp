/*
 * Reads the stored start count and last version from the settings, sends the start's analytics
 * events, and opens the thanks page when the stored version text sorts below the running one. It
 * then writes back the incremented count and the running version. runCount() reads the stored
 * count on its first call and keeps it in a function-local static.
 */
#include "feedback/run_logger.h"

#include <limits>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QUrl>

#include "base/platform.h"
#include "feedback/analytics.h"
#include "feedback/application_finder.h"
#include "feedback/links.h"

namespace Feedback {

namespace {

const QString runCountKey = QStringLiteral("Notification/runCount");
const QString lastVersionKey = QStringLiteral("Notification/lastVersion");

// `stored` is the raw setting, so zero or a negative value labels the start First. Otherwise
// `count` equals `stored`: 42 gives Less than 100, and 100 gives More than 100.
QString runCountLabel(int stored, int count) {
    if (stored <= 0)
        return QStringLiteral("First");
    if (count <= 9)
        return QStringLiteral("Less than 10");
    if (count <= 99)
        return QStringLiteral("Less than 100");
    return QStringLiteral("More than 100");
}

// Four events go under Application: the run, with its label and the count as value; the platform
// and its version joined by '-'; the resolution as WIDTHxHEIGHT; and the logical DPI with up to
// six significant digits.
void sendLaunchEvents(int stored, int count) {
    const QString category = QStringLiteral("Application");
    Analytics::addEvent(category, QStringLiteral("Run"), runCountLabel(stored, count), count);
    Analytics::addEvent(category, QStringLiteral("Platform"),
                        Base::Platform::platform() + QLatin1Char('-') + Base::Platform::version());
    // Without a screen (a headless start) the facts read as nothing.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A default QRect is 0 by 0, so the resolution then reads 0x0.
    const QRect geometry = screen ? screen->geometry() : QRect();
    Analytics::addEvent(category, QStringLiteral("Resolution"),
                        QStringLiteral("%1x%2").arg(geometry.width()).arg(geometry.height()));
    Analytics::addEvent(category, QStringLiteral("LogicalDPI"),
                        QString::number(screen ? screen->logicalDotsPerInch() : 0.0, 'g', 6));
}

}  // namespace

void RunLogger::initialize(bool thanksPage, bool events, bool recordLaunch) {
    QSettings settings;
    const int stored = settings.value(runCountKey, 0).toInt();
    // Clamped at zero so that the label's count and the count written back never go negative.
    const int count = qMax(stored, 0);

    // Skipped when events are off or no analytics instance exists; the counters below are written
    // either way.
    if (events && Analytics::instance())
        sendLaunchEvents(stored, count);

    // Versions compare as text here, so 3.0.10 counts as older than 3.0.9.
    const QString lastVersion = settings.value(lastVersionKey, QStringLiteral("0.0.0.0")).toString();
    const Links* links = Links::instance();
    // Without a Links instance no page opens, yet the running version is still stored below, so a
    // later start of the same version does not offer it.
    if (thanksPage && links && lastVersion < QCoreApplication::applicationVersion())
        QDesktopServices::openUrl(QUrl(links->webThanksUrl(), QUrl::TolerantMode));

    if (recordLaunch)
        ApplicationFinder::commitAppLaunch();

    // Stops at the int maximum rather than overflowing the signed counter.
    settings.setValue(runCountKey, count < std::numeric_limits<int>::max() ? count + 1 : count);
    settings.setValue(lastVersionKey, QCoreApplication::applicationVersion());
}

int RunLogger::runCount() {
    // -1 marks the value as not yet read. A stored -1 leaves it at -1, so every call reads the
    // settings again, and qMax shows it as 0.
    static int count = -1;
    if (count == -1)
        count = QSettings().value(runCountKey, 0).toInt();
    return qMax(count, 0);
}

}  // namespace Feedback
