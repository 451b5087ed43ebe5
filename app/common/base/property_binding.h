#pragma once
// Keeps a property of one object (the destination) in step with a property of
// another (the source), one way or both, through a `PropertyValueConverter`.
// The destination is written with its signals blocked, so a two-way exchange
// ends after one round. A property is followed through its notify signal, or,
// for a `NotifyObject`, through its generic propertyChanged signal. The binding
// ends for good when either object is destroyed.

#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QString>

#include "base/property_changed_signal_args.h"

namespace Base {

class PropertyValueConverter;

class PropertyBinding : public QObject {
    Q_OBJECT

public:
    enum Mode {
        TwoWay = 0,
        // Source to destination.
        OneWay = 1,
        // Destination to source.
        OneWayToSource = 2
    };
    Q_ENUM(Mode)

    // A null converter passes values unchanged; a given one is not owned.
    PropertyBinding(QObject* destination, const QString& destinationProperty, QObject* source,
                    const QString& sourceProperty, Mode mode, PropertyValueConverter* converter = nullptr,
                    QObject* parent = nullptr);
    ~PropertyBinding() override;

    // True when a value was written.
    bool updateDestination();
    bool updateSource();

private slots:
    void propertyChanged();
    void propertyChanged(Base::PropertyChangedSignalArgs args);
    void reset();

private:
    void watch(QObject* object, const QMetaProperty& property);

    QObject* m_source;
    QString m_sourceProperty;
    QMetaProperty m_sourceMetaProperty;
    QObject* m_destination;
    QString m_destinationProperty;
    QMetaProperty m_destinationMetaProperty;
    const Mode m_mode;
    QPointer<PropertyValueConverter> m_converter;
};

}  // namespace Base
