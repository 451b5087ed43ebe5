#pragma once
// Pictures of the views in Japanese, whose texts are longer and in another
// script: the catalogue is compiled for the test (qm_view_test_japanese) and
// kept out of the translator's folder, so the language list stays as it is.

#include <QCoreApplication>
#include <QObject>
#include <QQmlEngine>
#include <QTranslator>

#include "support/test_environment.h"

namespace qmtest {

// Every text of the views of `item`'s engine in Japanese from now on, as a
// language switch gives them; false when the catalogue cannot be read.
inline bool useJapanese(QObject* item) {
    QQmlEngine* engine = qmlEngine(item);
    auto* japanese = new QTranslator(QCoreApplication::instance());
    if (!engine || !japanese->load(pathFromEnvironment("QM_JAPANESE_CATALOGUE")) ||
        !QCoreApplication::installTranslator(japanese)) {
        delete japanese;
        return false;
    }
    engine->retranslate();
    return true;
}

}  // namespace qmtest
