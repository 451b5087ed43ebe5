#pragma once
// Turns values on their way through a `PropertyBinding`. This base passes them
// unchanged; a derived converter returns an invalid QVariant to write nothing.

#include <QObject>
#include <QVariant>

namespace Base {

class PropertyValueConverter : public QObject {
    Q_OBJECT

public:
    explicit PropertyValueConverter(QObject* parent = nullptr);

    // A source value into the value to write into the destination.
    virtual QVariant convert(const QObject* destination, const QString& destinationProperty,
                             const QVariant& value) const;
    // A destination value into the value to write into the source.
    virtual QVariant convertBack(QObject* source, const QString& sourceProperty, const QVariant& value) const;
};

}  // namespace Base
