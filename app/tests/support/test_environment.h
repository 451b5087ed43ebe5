#pragma once
// Paths the build hands a test (its screenshots folder, catalogues, programs
// to start) come in the environment that ctest sets, never compiled in: an
// object holds no path of its checkout, so the compiler cache built in one
// checkout serves every other.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace qmtest {

inline QString pathFromEnvironment(const char* name) {
    const QByteArray value = qgetenv(name);
    if (value.isEmpty())
        qFatal("%s is not set: run this test through ctest", name);
    return QString::fromLocal8Bit(value);
}

}  // namespace qmtest
