#pragma once
// One criterion of a filterable list: a named, optionally keyed and described
// test that items pass or fail while it is enabled. Concrete kinds say what
// they are through type().

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <optional>

#include "gui/filter_description.h"

namespace Gui {

class Filter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(Gui::FilterDescription description READ description CONSTANT)
    Q_PROPERTY(bool hasDescription READ hasDescription CONSTANT)

public:
    typedef QList<QPair<QString, QString>> Attributes;

    // An empty key means the filter has none.
    Filter(const QString& name, const QString& key, QObject* parent = nullptr);

    virtual QString type() const = 0;
    virtual bool isEnabled() const = 0;
    // True when the item passes.
    virtual bool filter(QObject* item) const = 0;
    Q_INVOKABLE virtual void reset() = 0;
    // Name/value pairs that describe the filter's state, for saving or logging.
    virtual Attributes attributes() const = 0;

    QString name() const;
    std::optional<QString> key() const;
    FilterDescription description() const;
    bool hasDescription() const;
    void setDescription(const QString& title, const QString& text);

signals:
    void filterChanged();

private:
    const QString m_name;
    const std::optional<QString> m_key;
    std::optional<FilterDescription> m_description;
};

}  // namespace Gui

Q_DECLARE_METATYPE(Gui::Filter*)
