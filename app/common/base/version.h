#pragma once
// Compares and shortens dotted version texts of up to four numbers: any single
// character separates two numbers, reading stops at the first thing that is
// not one, and every number not read counts as 0, so 3.0 equals 3.0.0.0.
// Stateless; QML calls it through an instance.

#include <QObject>
#include <QString>

namespace Base {

class Version : public QObject {
    Q_OBJECT

public:
    explicit Version(QObject* parent = nullptr);

    Q_INVOKABLE static bool isLess(const QString& version1, const QString& version2);
    // "major.minor.patch", or "major.minor" when patch is 0.
    Q_INVOKABLE static QString minimize(const QString& version);
};

}  // namespace Base
