#pragma once
// The document of the update dialog's release notes. The notes are HTML from
// the update feed: they may lay out text, but never make the application read
// a file, a resource or the network.

#include <QStringList>
#include <QTextDocument>

namespace SoftwareUpdate {
namespace detail {

class ReleaseNotesDocument : public QTextDocument {
    Q_OBJECT

public:
    // More notes than this many characters are cut: a feed cannot make the dialog lay out megabytes.
    static constexpr int maximumLength = 64 * 1024;

    explicit ReleaseNotesDocument(QObject* parent = nullptr);

    // `banner` followed by every description, each followed by a 12-pixel gap,
    // cut at maximumLength.
    static QString notesHtml(const QString& banner, const QStringList& descriptions);

protected:
    // Images, style sheets and the like named by the notes are never loaded.
    QVariant loadResource(int type, const QUrl& name) override;
};

}  // namespace detail
}  // namespace SoftwareUpdate
