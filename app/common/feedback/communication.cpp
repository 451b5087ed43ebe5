/*
 * The three public calls differ only in subject, and all go through openMail(). It appends the
 * application block to the body and builds the link from the installed Links table with a
 * percent-encoded subject and body. When no table is installed nothing opens; when the mail link
 * is not taken, the feedback web page opens instead.
 */
#include "feedback/communication.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

#include "base/platform.h"
#include "feedback/links.h"

namespace Feedback {

namespace {

QString applicationBlock() {
    return QStringLiteral("\n\nApplication Name: %1\nApplication Version: %2\nOperating System: %3")
        .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion(), Base::Platform::platform());
}

// Both texts are percent-encoded, so that a "&", "#", "%" or "+" in them stays
// text instead of ending the field or the link.
void openMail(const QString& subject, const QString& text) {
    const Links* links = Links::instance();
    if (!links)
        return;
    const QString body = text + applicationBlock();
    const QString link = links->mailSupport() + QStringLiteral("?subject=") +
                         QString::fromLatin1(QUrl::toPercentEncoding(subject)) + QStringLiteral("&body=") +
                         QString::fromLatin1(QUrl::toPercentEncoding(body));
    // openUrl() returns false when no handler takes the link, which triggers the fallback.
    if (!QDesktopServices::openUrl(QUrl(link, QUrl::TolerantMode)))
        QDesktopServices::openUrl(QUrl(links->webFeedbackUrl(), QUrl::TolerantMode));
}

}  // namespace

void Communication::reportProblem(const QString& subject, const QString& text) {
    openMail(QStringLiteral("(Problem) ") + subject, text);
}

void Communication::leaveFeedback(const QString& text) {
    openMail(QStringLiteral("Feedback"), text);
}

void Communication::askQuestion(const QString& text) {
    openMail(QStringLiteral("Question"), text);
}

}  // namespace Feedback
