// The QML tests of the GUI module, with a test theme of its own (TestTheme.qml).
#include <QtQuickTest>

#include "quick_engine_setup.h"

QUICK_TEST_MAIN_WITH_SETUP(gui_quick, qmtest::QuickEngineSetup)
