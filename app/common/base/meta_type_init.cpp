/*
 * Collects the base library's value types and enumerations into one registration function and
 * gives it to Registration in two ways. The file-level registrar hands it over during static
 * initialization, and registerNow runs it at once through runOnce. Both paths name the same
 * function, registerMetaTypes, so Registration's once-only handling covers them together.
 */
#include "base/meta_type_init.h"

#include <QCoreApplication>
#include <QMetaType>

#include "base/list_changed_signal_args.h"
#include "base/notify_list_model.h"
#include "base/notify_selection_model.h"
#include "base/platform.h"
#include "base/property_binding.h"
#include "base/property_changed_signal_args.h"
#include "base/registration.h"
#include "base/signal_args.h"

namespace Base {

namespace {

// qRegisterMetaType keeps a type registered once; the names are those that
// signal signatures spell.
void registerMetaTypes() {
    qRegisterMetaType<PropertyBinding::Mode>("Base::PropertyBinding::Mode");
    qRegisterMetaType<ListChangedSignalArgs>("Base::ListChangedSignalArgs");
    qRegisterMetaType<ListChangedSignalArgs::Action>("Base::ListChangedSignalArgs::Action");
    qRegisterMetaType<Platform::Architecture>("Base::Platform::Architecture");
    qRegisterMetaType<Platform::WindowsVersion>("Base::Platform::WindowsVersion");
    qRegisterMetaType<PropertyChangedSignalArgs>("Base::PropertyChangedSignalArgs");
    qRegisterMetaType<SignalArgs>("Base::SignalArgs");
    qRegisterMetaType<NotifyListModel::Role>("Base::NotifyListModel::Role");
    qRegisterMetaType<NotifySelectionModel::NotifySelectionFlags>("Base::NotifySelectionModel::NotifySelectionFlags");
    qRegisterMetaType<Platform::MacVersion>("Base::Platform::MacVersion");
}

// Constructed during static initialization of this file, before main runs, so the hand-over
// happens without any caller.
const MetaTypeInit registrar;

}  // namespace

void MetaTypeInit::registerNow() {
    Base::Registration<registerMetaTypes>::runOnce();
}

MetaTypeInit::MetaTypeInit() {
    Base::Registration<registerMetaTypes>::handOver();
}

}  // namespace Base
