#pragma once
// An A/B experiment that names itself, for callers that hold experiments as
// objects rather than names.

#include <QObject>
#include <QString>

namespace Feedback {

class ABExperiment : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QString name() const = 0;
};

}  // namespace Feedback
