/*
 * Resolves both named properties to meta properties once, at construction, and afterwards reads
 * and writes only through them. The constructor connects the watched notify signals to
 * propertyChanged(), which picks updateDestination() or updateSource() by the sender. Each update
 * reads one side, passes the value through the converter and writes the other. In TwoWay mode the
 * first copy goes from source to destination. reset() drops both objects and properties, after
 * which every update writes nothing.
 */
#include "base/property_binding.h"

#include <QMetaMethod>

#include "base/notify_object.h"
#include "base/property_value_converter.h"
#include "base/signal_blocker.h"

namespace Base {

namespace {

QMetaProperty findProperty(const QObject* object, const QString& name) {
    if (!object)
        return QMetaProperty();
    const QMetaObject* type = object->metaObject();
    // An unknown name gives index -1 and so an invalid QMetaProperty, which readProperty and
    // writeProperty then treat as absent.
    return type->property(type->indexOfProperty(name.toLatin1().constData()));
}

QVariant readProperty(const QObject* object, const QMetaProperty& property) {
    return object && property.isValid() ? property.read(object) : QVariant();
}

// Through the meta property only: QObject::setProperty would add a dynamic
// property for a name the class does not have.
bool writeProperty(QObject* object, const QMetaProperty& property, const QVariant& value) {
    // An invalid value, which a converter returns to write nothing, makes the call a no-op that
    // reports false.
    if (!object || !property.isValid() || !value.isValid())
        return false;
    property.write(object, value);
    return true;
}

}  // namespace

PropertyBinding::PropertyBinding(QObject* destination, const QString& destinationProperty, QObject* source,
                                 const QString& sourceProperty, Mode mode, PropertyValueConverter* converter,
                                 QObject* parent)
    : QObject(parent),
      m_source(source),
      m_sourceProperty(sourceProperty),
      m_sourceMetaProperty(findProperty(source, sourceProperty)),
      m_destination(destination),
      m_destinationProperty(destinationProperty),
      m_destinationMetaProperty(findProperty(destination, destinationProperty)),
      m_mode(mode),
      m_converter(converter) {
    if (!m_converter)
        m_converter = new PropertyValueConverter(this);
    if (m_source)
        connect(m_source, &QObject::destroyed, this, &PropertyBinding::reset);
    if (m_destination)
        connect(m_destination, &QObject::destroyed, this, &PropertyBinding::reset);
    if (m_mode == TwoWay || m_mode == OneWay) {
        watch(m_source, m_sourceMetaProperty);
        updateDestination();
    }
    if (m_mode == TwoWay || m_mode == OneWayToSource) {
        watch(m_destination, m_destinationMetaProperty);
        if (m_mode == OneWayToSource)
            updateSource();
    }
}

PropertyBinding::~PropertyBinding() {
    reset();
}

bool PropertyBinding::updateDestination() {
    if (m_mode == OneWayToSource)
        return false;
    // Blocking the destination's signals keeps this write from firing its notify signal back into
    // updateSource(). The source is written unblocked, so its notification comes back here once
    // and the round stops.
    SignalBlocker blocker(m_destination);
    QVariant value = readProperty(m_source, m_sourceMetaProperty);
    if (m_converter)
        value = m_converter->convert(m_destination, m_destinationProperty, value);
    return writeProperty(m_destination, m_destinationMetaProperty, value);
}

bool PropertyBinding::updateSource() {
    if (m_mode == OneWay)
        return false;
    QVariant value = readProperty(m_destination, m_destinationMetaProperty);
    if (m_converter)
        value = m_converter->convertBack(m_source, m_sourceProperty, value);
    return writeProperty(m_source, m_sourceMetaProperty, value);
}

void PropertyBinding::propertyChanged() {
    // sender() is null when the slot is called directly rather than through a signal.
    if (!sender())
        return;
    if (sender() == m_source)
        updateDestination();
    else if (sender() == m_destination)
        updateSource();
}

void PropertyBinding::propertyChanged(PropertyChangedSignalArgs args) {
    QObject* changed = args.sender();
    if (!changed)
        return;
    // A NotifyObject reports every property through one signal, so the name must match too. Both
    // checks run, which covers source and destination being one object.
    if (changed == m_source && args.property() == m_sourceProperty)
        updateDestination();
    if (changed == m_destination && args.property() == m_destinationProperty)
        updateSource();
}

void PropertyBinding::reset() {
    // Runs on the first destroyed() and again from the destructor; the second call finds the
    // pointers null and returns.
    if (!m_source || !m_destination)
        return;
    disconnect(m_source, nullptr, this, nullptr);
    disconnect(m_destination, nullptr, this, nullptr);
    m_source = nullptr;
    m_destination = nullptr;
    m_sourceProperty.clear();
    m_destinationProperty.clear();
    m_sourceMetaProperty = QMetaProperty();
    m_destinationMetaProperty = QMetaProperty();
}

void PropertyBinding::watch(QObject* object, const QMetaProperty& property) {
    if (!object)
        return;
    if (property.hasNotifySignal()) {
        // The notify signal is only known at run time, so the no-argument slot is found by its
        // signature and connected as a QMetaMethod. A property with neither a notify signal nor a
        // NotifyObject owner is never followed and changes only through explicit update calls.
        const int slot = metaObject()->indexOfSlot("propertyChanged()");
        connect(object, property.notifySignal(), this, metaObject()->method(slot));
    } else if (auto notifying = qobject_cast<NotifyObject*>(object)) {
        connect(notifying, &NotifyObject::propertyChanged, this,
                qOverload<PropertyChangedSignalArgs>(&PropertyBinding::propertyChanged));
    }
}

}  // namespace Base
