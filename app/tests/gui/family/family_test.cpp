// The QML tests of the family module, with its theme.
#include <QtQuickTest>

#include "quick_engine_setup.h"

QUICK_TEST_MAIN_WITH_SETUP(gui_family, qmtest::QuickEngineSetup)
