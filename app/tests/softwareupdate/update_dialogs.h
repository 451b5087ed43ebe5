#pragma once
// What the updater's dialog tests share: finding the open dialogs and keeping
// pictures of them.

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include "support/test_environment.h"

namespace qmtest {

// The top-level widgets of type T that still exist, shown or not.
template <class T>
QList<T*> topLevels() {
    QList<T*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* typed = qobject_cast<T*>(widget))
            found << typed;
    return found;
}

template <class T>
QList<T*> visibleTopLevels() {
    QList<T*> found;
    for (T* widget : topLevels<T>())
        if (widget->isVisible())
            found << widget;
    return found;
}

// Saves a picture of the widget as <build>/screenshots/<name>.png for review.
inline bool saveScreenshot(QWidget& widget, const QString& name) {
    const QString folder = qmtest::pathFromEnvironment("QM_SCREENSHOTS_DIR");
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!QDir().mkpath(folder) || !widget.grab().toImage().save(path))
        return false;
    qInfo("saved %s", qPrintable(path));
    return true;
}

}  // namespace qmtest
