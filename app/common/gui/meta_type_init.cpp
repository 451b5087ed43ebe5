/*
 * Registers the GUI types with Qt's meta-type system under the names that variants, signal
 * signatures and QML spell, and adds a converter from ComboBoxItemData to QString. Constructing
 * the file's static objects hands registerMetaTypes to Base::Registration, and registerNow runs it
 * through the same Registration at once.
 */
#include "gui/meta_type_init.h"

#include <QCoreApplication>
#include <QMetaType>

#include "base/meta_type_init.h"
#include "base/registration.h"
#include "gui/about.h"
#include "gui/advanced_filters.h"
#include "gui/basic_filters.h"
#include "gui/combo_box_item_data.h"
#include "gui/filter_description.h"
#include "gui/linux/mac_scroll_style.h"
#include "gui/list_model_with_index.h"
#include "gui/range_model.h"
#include "gui/slider_model.h"
#include "gui/sort_filter_model.h"
#include "gui/sorter.h"
#include "gui/sorter_description.h"
#include "gui/switch_filter.h"
#include "gui/translator.h"

namespace Gui {

namespace {

void registerMetaTypes() {
    qRegisterMetaType<About>("Gui::About");
    qRegisterMetaType<AdvancedFilters*>("AdvancedFilters *");
    qRegisterMetaType<BasicFilters*>("BasicFilters *");
    // Each string is the name Qt resolves to the type, so a variant or signature that spells
    // Gui::Filter * gets a SwitchFilter pointer.
    qRegisterMetaType<SwitchFilter*>("Gui::Filter *");
    qRegisterMetaType<FilterDescription>("Gui::FilterDescription");
    qRegisterMetaType<ListModelWithIndex*>("Gui::ListModelWithIndex *");
    qRegisterMetaType<RangeModel*>("Gui::RangeSliderModel");
    qRegisterMetaType<SliderModel*>("Gui::SliderModel *");
    qRegisterMetaType<Sorter*>("Gui::Sorter *");
    qRegisterMetaType<SortFilterModel*>("Gui::SortFilterModel *");
    qRegisterMetaType<Translator*>("Gui::Translator *");
    qRegisterMetaType<ComboBoxItemData>("Gui::ComboBoxItemData");
    // This lets a QVariant holding a ComboBoxItemData convert to QString through
    // ComboBoxItemData::toString.
    QMetaType::registerConverter<ComboBoxItemData, QString>(&ComboBoxItemData::toString);
    // The enum is registered so that the scroll style property can travel through QVariant under
    // this name.
    qRegisterMetaType<OSX::MacScrollStyle::Style>("Gui::OSX::MacScrollStyle::Style");
    // Under their own names too, for queued connections and variants that spell them so.
    qRegisterMetaType<SorterDescription>("Gui::SorterDescription");
    qRegisterMetaType<AdvancedFilters*>("Gui::AdvancedFilters *");
    qRegisterMetaType<BasicFilters*>("Gui::BasicFilters *");
    qRegisterMetaType<SwitchFilter*>("Gui::SwitchFilter *");
    qRegisterMetaType<RangeModel*>("Gui::RangeModel *");
}

// Static objects in one translation unit are initialised in the order they are defined, so here
// the base library's object is constructed before this library's.
const Base::MetaTypeInit baseTypes;
const MetaTypeInit registrar;

}  // namespace

void MetaTypeInit::registerNow() {
    Base::Registration<registerMetaTypes>::runOnce();
}

MetaTypeInit::MetaTypeInit() {
    Base::Registration<registerMetaTypes>::handOver();
}

}  // namespace Gui
