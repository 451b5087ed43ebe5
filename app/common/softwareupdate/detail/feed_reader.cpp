#include "softwareupdate/detail/feed_reader.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>

#include "base/version.h"
#include "feedback/feed_document.h"
#include "softwareupdate/detail/rfc2822_date.h"

namespace SoftwareUpdate {
namespace detail {

namespace {

const QString betaAttribute = QStringLiteral("sparkle:beta");

// RSS's "length"; a value that is no whole number in range declares nothing.
quint64 declaredLength(const QDomElement& enclosure) {
    bool ok = false;
    const quint64 length = enclosure.attribute("length").toULongLong(&ok, 10);
    return ok ? length : 0;
}

// An enclosure that offers both archives signs the 7z one separately; with
// the 7z archive alone, the plain signature can only be of it.
QString archiveSignature(const QDomElement& enclosure, bool lzma) {
    if (lzma && !enclosure.attribute("url").isEmpty())
        return enclosure.attribute("sparkle:edSignatureLzma");
    return enclosure.attribute("sparkle:edSignature");
}

class FeedWalk {
public:
    explicit FeedWalk(const FeedQuery& query) : m_query(query) {}

    FeedOutcome run(const QDomElement& channel) {
        for (QDomElement item = channel.firstChildElement("item"); !item.isNull();
             item = item.nextSiblingElement("item")) {
            const QDomElement versionElement = itemVersionElement(item);
            if (versionElement.isNull())
                continue;
            // Items come newest first: the first one that is no update ends the walk.
            const QString itemVersion = versionElement.text();
            if (!isOffered(itemVersion))
                break;
            examine(item, itemVersion);
        }
        FeedOutcome outcome;
        outcome.result = m_chosen ? FeedOutcome::Found : FeedOutcome::NotFound;
        outcome.patch = m_patch;
        return outcome;
    }

private:
    // A conditional version counts only when its sole attributes are beta marks
    // and beta access is on; otherwise the item's regular version does.
    QDomElement itemVersionElement(const QDomElement& item) const {
        QDomElement conditional = item.firstChildElement("sparkle:conditionalVersion");
        const QDomNamedNodeMap attributes = conditional.attributes();
        for (int i = 0; i < attributes.count(); ++i) {
            if (attributes.item(i).nodeName() != betaAttribute || !m_query.betaAccessEnabled) {
                conditional = QDomElement();
                break;
            }
        }
        return conditional.isNull() ? item.firstChildElement("sparkle:version") : conditional;
    }

    bool isOffered(const QString& version) const {
        if (version.isEmpty() || !Base::Version::isLess(m_query.appVersion, version))
            return false;
        return !m_query.silent || m_query.skipVersion.isEmpty() || Base::Version::isLess(m_query.skipVersion, version);
    }

    void examine(const QDomElement& item, const QString& itemVersion) {
        // The item's own fields, taken over only when it is chosen, so that an
        // item passed over leaves nothing behind.
        Patch candidate;
        bool matched = false;
        bool accepted = false;
        for (QDomElement enclosure = item.firstChildElement("enclosure"); !enclosure.isNull();
             enclosure = enclosure.nextSiblingElement("enclosure")) {
            const QString os = enclosure.attribute("sparkle:os");
            if (!os.isEmpty() && os != m_query.platform)
                continue;
            QString version = enclosure.attribute("sparkle:version");
            if (version.isEmpty())
                version = itemVersion;
            if (!isOffered(version))
                continue;

            matched = true;
            candidate.version = version;
            candidate.minimumSystemVersion = enclosure.attribute("sparkle:minimumSystemVersion");
            // Too old to install this archive: the item may still point to a download page.
            const QString minimumApplicationVersion = enclosure.attribute("sparkle:minimumApplicationVersion");
            if (!minimumApplicationVersion.isEmpty() &&
                Base::Version::isLess(m_query.appVersion, minimumApplicationVersion))
                continue;

            const bool lzma = !enclosure.attribute("sparkle:urlLzma").isEmpty();
            candidate.url = enclosure.attribute(lzma ? "sparkle:urlLzma" : "url");
            candidate.type = lzma ? QStringLiteral("lzma") : QStringLiteral("zip");
            candidate.md5 = enclosure.attribute(lzma ? "sparkle:md5Lzma" : "md5");
            candidate.edSignature = archiveSignature(enclosure, lzma);
            candidate.length = declaredLength(enclosure);
            accepted = true;
            break;
        }
        if (!matched)
            return;
        if (!m_chosen && !choose(item, candidate, !accepted || candidate.url.isEmpty()))
            return;
        m_patch.descriptions << item.firstChildElement("description").text();
    }

    // False when the item cannot be offered: manual, yet without a download page.
    bool choose(const QDomElement& item, const Patch& candidate, bool noInstallableArchive) {
        const bool manual = noInstallableArchive || !m_query.canInstall();
        const QDomElement link = item.firstChildElement("link");
        if (manual && link.isNull())
            return false;
        m_patch = candidate;
        m_patch.manual = manual;
        m_patch.link = link.text();
        m_patch.title = item.firstChildElement("title").text();
        m_patch.pubDate = parseRfc2822Date(item.firstChildElement("pubDate").text());
        m_chosen = true;
        return true;
    }

    const FeedQuery& m_query;
    Patch m_patch;
    bool m_chosen = false;
};

}  // namespace

QString FeedOutcome::errorText() const {
    switch (result) {
    case NotXml:
        return QStringLiteral("can't read xml data");
    case NoChannel:
        return QStringLiteral("invalid xml data");
    case Broken:
        return QStringLiteral("xml parse exception");
    case Found:
    case NotFound:
        break;
    }
    return {};
}

FeedOutcome readFeed(const QByteArray& data, const FeedQuery& query) {
    FeedOutcome outcome;
    try {
        QDomDocument document;
        outcome.refusal = Feedback::readFeedDocument(data, document);
        if (!outcome.refusal.isEmpty()) {
            outcome.result = FeedOutcome::NotXml;
            return outcome;
        }
        const QDomElement channel = document.documentElement().firstChildElement("channel");
        if (channel.isNull()) {
            outcome.result = FeedOutcome::NoChannel;
            return outcome;
        }
        return FeedWalk(query).run(channel);
    } catch (const std::exception&) {
        outcome.result = FeedOutcome::Broken;
        return outcome;
    }
}

}  // namespace detail
}  // namespace SoftwareUpdate
