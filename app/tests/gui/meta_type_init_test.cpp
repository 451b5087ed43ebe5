/*
 * Checks that Gui::MetaTypeInit registers the library's types with Qt's meta-type system under the
 * names that lookups by string use. A file-level registration object does the work before any test
 * runs. The data function pairs each name with the id of the type it is expected to resolve to,
 * and the test looks each name up. Some expected names differ from the C++ type they resolve to.
 */
#include "gui/meta_type_init.h"

#include <QMetaType>
#include <QtTest>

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
#include "gui/switch_filter.h"
#include "gui/translator.h"

namespace {

// Constructed during static initialisation, before QTEST_GUILESS_MAIN runs, so every row sees the
// registrations.
const Gui::MetaTypeInit registration;

}  // namespace

class MetaTypeInitTest : public QObject {
    Q_OBJECT

private slots:
    // Each name the library hands the meta-type system finds the type it stands for.
    void namesFindTheirTypes_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("type");
        QTest::newRow("about") << QByteArray("Gui::About") << qMetaTypeId<Gui::About>();
        QTest::newRow("advanced filters") << QByteArray("AdvancedFilters *") << qMetaTypeId<Gui::AdvancedFilters*>();
        QTest::newRow("basic filters") << QByteArray("BasicFilters *") << qMetaTypeId<Gui::BasicFilters*>();
        // The expected name differs from the type: "Gui::Filter *" resolves to the SwitchFilter
        // pointer.
        QTest::newRow("filter") << QByteArray("Gui::Filter *") << qMetaTypeId<Gui::SwitchFilter*>();
        QTest::newRow("filter description")
            << QByteArray("Gui::FilterDescription") << qMetaTypeId<Gui::FilterDescription>();
        QTest::newRow("selector") << QByteArray("Gui::ListModelWithIndex *") << qMetaTypeId<Gui::ListModelWithIndex*>();
        // Likewise, "Gui::RangeSliderModel" is expected to resolve to the RangeModel pointer.
        QTest::newRow("range") << QByteArray("Gui::RangeSliderModel") << qMetaTypeId<Gui::RangeModel*>();
        QTest::newRow("slider") << QByteArray("Gui::SliderModel *") << qMetaTypeId<Gui::SliderModel*>();
        QTest::newRow("sorter") << QByteArray("Gui::Sorter *") << qMetaTypeId<Gui::Sorter*>();
        QTest::newRow("sort filter model") << QByteArray("Gui::SortFilterModel *") << qMetaTypeId<Gui::SortFilterModel*>();
        QTest::newRow("translator") << QByteArray("Gui::Translator *") << qMetaTypeId<Gui::Translator*>();
        QTest::newRow("combo box item") << QByteArray("Gui::ComboBoxItemData") << qMetaTypeId<Gui::ComboBoxItemData>();
        QTest::newRow("scroll style")
            << QByteArray("Gui::OSX::MacScrollStyle::Style") << qMetaTypeId<Gui::OSX::MacScrollStyle::Style>();
    }

    void namesFindTheirTypes() {
        QFETCH(QByteArray, name);
        QFETCH(int, type);
        // QMetaType::type returns the id registered for the name, or UnknownType when there is
        // none, which never equals a registered id.
        QCOMPARE(QMetaType::type(name), type);
    }

    void comboBoxItemReadsAsItsText() {
        Gui::ComboBoxItemData item;
        item.text = QStringLiteral("MP3");
        // Converting the variant to a string must give the text field, which relies on a
        // conversion registered for ComboBoxItemData.
        QCOMPARE(QVariant::fromValue(item).toString(), QStringLiteral("MP3"));
    }
};

QTEST_GUILESS_MAIN(MetaTypeInitTest)
#include "meta_type_init_test.moc"
