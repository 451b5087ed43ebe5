/*
 * Checks that the Feedback meta types are registered once, with Ad, MessageAction and Message
 * given ids in that order, and that a Message from the message centre arrives intact over a queued
 * connection. Settings go to a private folder before any test runs.
 */
#include "feedback/meta_type_init.h"

#include <QtTest>

#include "feedback/ad.h"
#include "feedback/message.h"
#include "feedback/message_center.h"
#include "private_settings.h"

using Feedback::Message;

class MetaTypeInitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_settings.use("MetaTypeInitTest")); }

    // Registered by the library's own instance while the application object
    // was made, in this order; later instances add nothing.
    void registered() {
        QVERIFY(Feedback::MetaTypeInit::initialized);
        // Type ids are handed out in the order types are registered, so comparing the three ids
        // shows the order of registration.
        const int ad = QMetaType::type("Feedback::Ad");
        const int action = QMetaType::type("Feedback::MessageAction");
        const int message = QMetaType::type("Feedback::Message");
        QVERIFY(ad != QMetaType::UnknownType);
        QVERIFY(ad < action);
        QVERIFY(action < message);
        QCOMPARE(ad, qMetaTypeId<Feedback::Ad>());
        QCOMPARE(message, qMetaTypeId<Message>());

        // Constructing another instance must leave the id the name already has.
        Feedback::MetaTypeInit another;
        QCOMPARE(QMetaType::type("Feedback::Message"), message);
    }

    // The centre's signal also reaches receivers through a queued connection.
    void queuedMessage() {
        Feedback::MessageCenter center(nullptr, {});
        Message sent;
        sent.id = "m1";
        sent.content = "c";
        sent.actions = {{"Open", "https://example.com/"}};
        sent.attributes = {{"style", "popup"}};
        QList<Message> received;
        connect(&center, &Feedback::MessageCenter::messageReceived, this,
                [&received](const Message& message) { received << message; }, Qt::QueuedConnection);

        QVERIFY(center.processMessages({sent}));
        // The queued call waits for the event loop, which QTRY_COMPARE_WITH_TIMEOUT runs while it
        // polls for up to 60 seconds; the copy that arrives must equal the sent message field for
        // field.
        QVERIFY(received.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, 60000);
        QVERIFY(received.first() == sent);
    }

private:
    PrivateSettings m_settings;
};

QTEST_GUILESS_MAIN(MetaTypeInitTest)
#include "meta_type_init_test.moc"
