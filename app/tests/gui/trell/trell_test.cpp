// The QML tests of the control library, with the product theme.
#include <QtQuickTest>

#include "quick_engine_setup.h"

QUICK_TEST_MAIN_WITH_SETUP(gui_trell, qmtest::QuickEngineSetup)
