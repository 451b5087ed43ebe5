/*
 * Caches the client id in function-local statics filled under std::call_once, so concurrent first
 * callers wait for a single settings read and at most one new UUID per process.
 */
#include "feedback/user.h"

#include <mutex>

#include <QSettings>
#include <QUuid>

namespace Feedback {

namespace {

const QString clientIdKey = QStringLiteral("Analytics/clientId");

}  // namespace

QString User::identifier() {
    static QString identifier;
    static std::once_flag computed;
    std::call_once(computed, [] {
        QSettings settings;
        identifier = settings.value(clientIdKey, QString()).toString();
        if (identifier.isEmpty()) {
            identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
            settings.setValue(clientIdKey, identifier);
        }
    });
    return identifier;
}

}  // namespace Feedback
