#pragma once
// A QObject base for items that report every property change through one
// generic signal, so a model can follow them without knowing their class.

#include <QObject>

#include "base/property_changed_signal_args.h"

class QString;
class QVariant;

namespace Base {

class NotifyObject : public QObject {
    Q_OBJECT

public:
    explicit NotifyObject(QObject* parent = nullptr);

    // Emits propertyChanged with this object as sender; derived setters call it.
    void emitPropertyChanged(const QString& property, const QVariant& value, const QVariant& oldValue);

signals:
    void propertyChanged(Base::PropertyChangedSignalArgs args);
    // The whole row of this item should be read again.
    void updateRequested();
};

}  // namespace Base
