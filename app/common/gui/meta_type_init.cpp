#include "gui/meta_type_init.h"

#include <atomic>

#include <QCoreApplication>
#include <QMetaType>

#include "base/meta_type_init.h"
#include "gui/about.h"
#include "gui/combo_box_item_data.h"
#include "gui/linux/mac_scroll_style.h"
#include "gui/list_model_with_index.h"
#include "gui/translator.h"

namespace Gui {

namespace {

void registerMetaTypes() {
    qRegisterMetaType<About>("Gui::About");
    qRegisterMetaType<ListModelWithIndex*>("Gui::ListModelWithIndex *");
    qRegisterMetaType<Translator*>("Gui::Translator *");
    qRegisterMetaType<ComboBoxItemData>("Gui::ComboBoxItemData");
    QMetaType::registerConverter<ComboBoxItemData, QString>(&ComboBoxItemData::toString);
    qRegisterMetaType<OSX::MacScrollStyle::Style>("Gui::OSX::MacScrollStyle::Style");
}

const Base::MetaTypeInit baseTypes;
const MetaTypeInit registrar;

}  // namespace

MetaTypeInit::MetaTypeInit() {
    static std::atomic<bool> added{false};
    if (!added.exchange(true))
        qAddPreRoutine(registerMetaTypes);
}

}  // namespace Gui
