#include "feedback/feed_document.h"

#include <QXmlDefaultHandler>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Feedback {

namespace {

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

// Stops the reading at the first element past the depth bound, at the first
// node past the node bound and at the first declaration of an entity, before
// anything refers to it. Each node is counted at the event from which the DOM
// makes it. The reader is the one the DOM uses, so a feed within
// the bounds is accepted or refused exactly as the DOM would (undeclared
// entities such as "&nbsp;" included).
class BoundsHandler : public QXmlDefaultHandler {
public:
    bool startElement(const QString&, const QString&, const QString&, const QXmlAttributes& attributes) override {
        if (!countNodes(1 + attributes.count()))
            return false;
        if (++m_depth <= maxFeedDepth)
            return true;
        m_refusal = QStringLiteral("elements nested deeper than %1").arg(maxFeedDepth);
        return false;
    }
    bool endElement(const QString&, const QString&, const QString&) override {
        --m_depth;
        return true;
    }
    bool internalEntityDecl(const QString&, const QString&) override { return refuseDefinitions(); }
    bool externalEntityDecl(const QString&, const QString&, const QString&) override { return refuseDefinitions(); }
    bool unparsedEntityDecl(const QString&, const QString&, const QString&, const QString&) override {
        return refuseDefinitions();
    }
    // A text run or the content of a CDATA section, empty ones included.
    bool characters(const QString&) override { return countNodes(1); }
    // In content the DOM makes an entity reference node of it; the reader
    // reports one in an attribute value alike, where it costs nothing, so
    // those count too.
    bool skippedEntity(const QString&) override { return countNodes(1); }
    bool comment(const QString&) override { return countNodes(1); }
    bool processingInstruction(const QString&, const QString&) override { return countNodes(1); }
    bool notationDecl(const QString&, const QString&, const QString&) override { return countNodes(1); }
    QString errorString() const override { return m_refusal; }

private:
    bool countNodes(int count) {
        m_nodes += count;
        if (m_nodes <= maxFeedNodes)
            return true;
        m_refusal = QStringLiteral("more than %1 nodes").arg(maxFeedNodes);
        return false;
    }

    bool refuseDefinitions() {
        m_refusal = QStringLiteral("document type declaration with entity definitions");
        return false;
    }

    int m_depth = 0;
    int m_nodes = 0;
    QString m_refusal;
};

// Empty when the DOM may read `body`.
template <class Body>
QString refusal(const Body& body) {
    QXmlInputSource input;
    input.setData(body);
    QXmlSimpleReader reader;
    // As the DOM reads without namespace processing.
    reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespaces"), false);
    reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespace-prefixes"), true);
    // Nor does it make nodes of text that is only white space.
    reader.setFeature(QStringLiteral("http://trolltech.com/xml/features/report-whitespace-only-CharData"), false);
    BoundsHandler handler;
    reader.setContentHandler(&handler);
    reader.setDeclHandler(&handler);
    reader.setDTDHandler(&handler);
    reader.setErrorHandler(&handler);
    reader.setLexicalHandler(&handler);
    if (reader.parse(&input, false))
        return QString();
    const QString why = handler.errorString();
    return why.isEmpty() ? QStringLiteral("not well-formed") : why;
}

QT_WARNING_POP

template <class Body>
QString read(const Body& body, QDomDocument& document) {
    document.clear();
    if (body.size() > maxFeedBytes)
        return QStringLiteral("feed larger than %1 bytes").arg(maxFeedBytes);
    QString why = refusal(body);
    if (why.isEmpty() && !document.setContent(body, false, &why) && why.isEmpty())
        why = QStringLiteral("not well-formed");
    if (!why.isEmpty()) {
        document.clear();
#ifdef __GLIBC__
        // A refused feed may have been read up to hundreds of thousands of
        // attributes in one start tag before the bound stopped it: the heap
        // they took is free again but would stay resident, scattered.
        malloc_trim(0);
#endif
    }
    return why;
}

}  // namespace

QString readFeedDocument(const QByteArray& body, QDomDocument& document) {
    return read(body, document);
}

QString readFeedDocument(const QString& body, QDomDocument& document) {
    return read(body, document);
}

}  // namespace Feedback
