#include "feedback/meta_type_init.h"

#include <QCoreApplication>
#include <QMetaType>

#include "feedback/ad.h"
#include "feedback/message.h"

namespace Feedback {

namespace {

// qRegisterMetaType keeps a type registered once; the names are those that
// signal signatures spell.
void registerMetaTypes() {
    qRegisterMetaType<Ad>("Feedback::Ad");
    qRegisterMetaType<MessageAction>("Feedback::MessageAction");
    qRegisterMetaType<Message>("Feedback::Message");
}

}  // namespace

namespace {

// The start-up may run it first, in an order of its own; Qt's call then adds nothing.
void registerOnce() {
    static const bool registered = (registerMetaTypes(), true);
    Q_UNUSED(registered)
}

}  // namespace

void MetaTypeInit::registerNow() {
    registerOnce();
}

bool MetaTypeInit::initialized = false;

MetaTypeInit::MetaTypeInit() {
    if (initialized)
        return;
    initialized = true;
    qAddPreRoutine(registerOnce);
}

namespace {

const MetaTypeInit registrar;

}  // namespace

}  // namespace Feedback
