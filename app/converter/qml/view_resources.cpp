#include "converter/qml/view_resources.h"

#include <QtGlobal>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initViews() { Q_INIT_RESOURCE(views); }

namespace ViewModel {

void loadViewResources() {
    static const bool loaded = (initViews(), true);
    Q_UNUSED(loaded)
}

}  // namespace ViewModel
