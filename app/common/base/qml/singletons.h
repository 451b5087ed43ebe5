#pragma once
// The two kinds of QML singleton the modules register: a new object for each
// engine, which that engine owns, and one process-wide object that every
// engine shares and none may delete.

#include <QQmlEngine>

namespace Base {
namespace Qml {

template <class T>
void registerPerEngineSingleton(const char* uri, const char* name) {
    qmlRegisterSingletonType<T>(uri, 1, 0, name, [](QQmlEngine*, QJSEngine*) -> QObject* { return new T(); });
}

// `instance` gives null before the service is made; QML then reports an
// import error for the singleton.
template <class T, T* (*instance)()>
void registerApplicationSingleton(const char* uri, const char* name) {
    qmlRegisterSingletonType<T>(uri, 1, 0, name, [](QQmlEngine*, QJSEngine*) -> QObject* {
        T* object = instance();
        if (object)
            QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
        return object;
    });
}

}  // namespace Qml
}  // namespace Base
