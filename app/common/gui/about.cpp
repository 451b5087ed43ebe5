/*
 * Every getter except stage() reads the application object or today's date at the time of the
 * call.
 */
#include "gui/about.h"

#include <QCoreApplication>
#include <QDate>

namespace Gui {

About::About(const QString& stage) : m_stage(stage) {}

QString About::name() const {
    return QCoreApplication::applicationName();
}

QString About::version() const {
    const QString version = QCoreApplication::applicationVersion();
    // For example, 3.1.0 with stage beta gives "3.1.0 beta"; an empty stage gives the version
    // alone.
    return m_stage.isEmpty() ? version : version + ' ' + m_stage;
}

QString About::years() const {
    return QString::number(QDate::currentDate().year());
}

QString About::company() const {
    return QCoreApplication::organizationName();
}

QString About::stage() const {
    return m_stage;
}

}  // namespace Gui
