/*
 * Builds the release notes' HTML and, by overriding loadResource, keeps the document from fetching
 * anything the notes name.
 */
#include "softwareupdate/detail/release_notes_document.h"

#include <QVariant>

namespace SoftwareUpdate {
namespace detail {

ReleaseNotesDocument::ReleaseNotesDocument(QObject* parent) : QTextDocument(parent) {}

QString ReleaseNotesDocument::notesHtml(const QString& banner, const QStringList& descriptions) {
    static const QString gap = QStringLiteral("<table width=100% height=12><tr><td></td></tr></table>");
    QString html = banner;
    for (const QString& description : descriptions) {
        html += description;
        html += gap;
        // The length is checked after each description with its gap, so the cut may fall inside
        // markup; with no descriptions the banner comes back whole.
        if (html.size() > maximumLength)
            return html.left(maximumLength);
    }
    return html;
}

QVariant ReleaseNotesDocument::loadResource(int type, const QUrl& name) {
    Q_UNUSED(type)
    Q_UNUSED(name)
    return {};
}

}  // namespace detail
}  // namespace SoftwareUpdate
