#pragma once
// What the about box shows. Name, version and company are read from the
// application object each time they are asked for, the year from the calendar;
// only the release stage is stored.

#include <QMetaType>
#include <QString>

namespace Gui {

class About {
    Q_GADGET
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString years READ years CONSTANT)
    Q_PROPERTY(QString company READ company CONSTANT)
    Q_PROPERTY(QString stage READ stage CONSTANT)

public:
    About() = default;
    explicit About(const QString& stage);

    QString name() const;
    // The application version, followed by a space and the stage when there is one.
    QString version() const;
    QString years() const;
    QString company() const;
    QString stage() const;

private:
    QString m_stage;
};

}  // namespace Gui

Q_DECLARE_METATYPE(Gui::About)
