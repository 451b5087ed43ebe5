#include "feedback/meta_type_init.h"

#include <QCoreApplication>
#include <QMetaType>

#include "base/registration.h"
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

void MetaTypeInit::registerNow() {
    Base::Registration<registerMetaTypes>::runOnce();
}

bool MetaTypeInit::initialized = false;

MetaTypeInit::MetaTypeInit() {
    if (initialized)
        return;
    initialized = true;
    Base::Registration<registerMetaTypes>::handOver();
}

namespace {

const MetaTypeInit registrar;

}  // namespace

}  // namespace Feedback
