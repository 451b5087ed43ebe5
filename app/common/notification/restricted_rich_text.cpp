/*
 * Filters feed HTML into a reduced markup that rich-text views may render, and converts HTML to
 * plain text. restrictedRichText scans the input once: text is copied, comments and declarations
 * vanish, and the dropped elements vanish together with their content. Other tags disappear unless
 * allowed, and allowed tags are written again bare. For links, hrefOf extracts the href and
 * decodeReferences resolves its entities, so Base::isWebLink judges the value as spelled out.
 */
#include "notification/restricted_rich_text.h"

#include <QHash>
#include <QSet>
#include <QTextDocumentFragment>

#include "base/web_link.h"

namespace Notification {

namespace {

const QSet<QString>& allowedTags() {
    static const QSet<QString> tags{"a", "b", "br", "em", "i", "li", "ol", "p", "s", "strong", "u", "ul"};
    return tags;
}

// Elements whose content is no text for the reader.
const QSet<QString>& droppedElements() {
    static const QSet<QString> tags{"script", "style", "head", "title", "object", "iframe", "svg", "template"};
    return tags;
}

// The character references of an attribute value resolved: numeric ones and the few named ones links use.
QString decodeReferences(const QString& value) {
    static const QHash<QString, QString> named{
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"colon", ":"}, {"sol", "/"}};
    QString result;
    int i = 0;
    while (i < value.size()) {
        // Example: "&#x3A;" and "&colon;" both become ":", while "&foo;" or a "&" with no later
        // ";" is copied character by character. The ";" used is the first one after the "&",
        // wherever it lies.
        const int end = value.at(i) == QLatin1Char('&') ? value.indexOf(QLatin1Char(';'), i) : -1;
        if (end > i + 1) {
            const QString reference = value.mid(i + 1, end - i - 1);
            bool ok = false;
            uint code = 0;
            if (reference.startsWith(QLatin1Char('#')))
                code = reference.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? reference.mid(2).toUInt(&ok, 16)
                                                                                      : reference.mid(1).toUInt(&ok, 10);
            // A code point outside 1..0x10FFFF fails here and falls through to the named table,
            // which holds no "#" names, so the "&" is kept as text.
            if (ok && code > 0 && code <= 0x10FFFF) {
                result += QString::fromUcs4(&code, 1);
                i = end + 1;
                continue;
            }
            if (named.contains(reference.toLower())) {
                result += named.value(reference.toLower());
                i = end + 1;
                continue;
            }
        }
        result += value.at(i++);
    }
    return result;
}

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char(':');
}

// The position of the ">" that ends the tag opened at `from`, quotes honoured; -1 when none.
int tagEnd(const QString& html, int from) {
    QChar quote;
    // A ">" inside a quoted value does not end the tag: in <a title="x>y"> the end is the last
    // ">". An unclosed quote gives -1.
    for (int i = from; i < html.size(); ++i) {
        const QChar c = html.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            return i;
        }
    }
    return -1;
}

// The value of the href attribute in a tag's attribute text, entities decoded; null when absent.
QString hrefOf(const QString& attributes) {
    int i = 0;
    const int size = attributes.size();
    // Each round reads one name, then an optional "=" with a quoted or unquoted value. Names are
    // lowercased, so HREF matches, and the first href found wins. A value whose quote never closes
    // runs to the end.
    while (i < size) {
        while (i < size && (attributes.at(i).isSpace() || attributes.at(i) == QLatin1Char('/')))
            ++i;
        const int nameStart = i;
        while (i < size && !attributes.at(i).isSpace() && attributes.at(i) != QLatin1Char('='))
            ++i;
        const QString name = attributes.mid(nameStart, i - nameStart).toLower();
        while (i < size && attributes.at(i).isSpace())
            ++i;
        QString value;
        if (i < size && attributes.at(i) == QLatin1Char('=')) {
            ++i;
            while (i < size && attributes.at(i).isSpace())
                ++i;
            if (i < size && (attributes.at(i) == QLatin1Char('"') || attributes.at(i) == QLatin1Char('\''))) {
                const QChar quote = attributes.at(i++);
                const int end = attributes.indexOf(quote, i);
                value = attributes.mid(i, end < 0 ? -1 : end - i);
                i = end < 0 ? size : end + 1;
            } else {
                const int valueStart = i;
                while (i < size && !attributes.at(i).isSpace())
                    ++i;
                value = attributes.mid(valueStart, i - valueStart);
            }
        }
        if (name == QLatin1String("href"))
            return decodeReferences(value).trimmed();
        // Makes sure the loop advances even when a round consumed nothing.
        if (i == nameStart)
            ++i;
    }
    return QString();
}

}  // namespace

QString restrictedRichText(const QString& html) {
    QString result;
    QString droppedElement;  // while inside one, its name
    int i = 0;
    while (i < html.size()) {
        const QChar c = html.at(i);
        if (c != QLatin1Char('<')) {
            // Only ">" is escaped in text; "&" and entities pass through as written.
            if (droppedElement.isEmpty())
                result += c == QLatin1Char('>') ? QStringLiteral("&gt;") : QString(c);
            ++i;
            continue;
        }
        // Comments are skipped even inside a dropped element; an unterminated comment swallows the
        // rest of the input.
        if (html.midRef(i, 4) == QLatin1String("<!--")) {
            const int end = html.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? html.size() : end + 3;
            continue;
        }
        const bool closing = html.midRef(i + 1, 1) == QLatin1String("/");
        int nameEnd = i + (closing ? 2 : 1);
        const int nameStart = nameEnd;
        while (nameEnd < html.size() && isNameChar(html.at(nameEnd)))
            ++nameEnd;
        // <!DOCTYPE ...> and <?...?> have no name characters after the "<", so this flag lets them
        // pass the next check and be skipped whole.
        const bool declaration = html.midRef(i + 1, 1) == QLatin1String("!") || html.midRef(i + 1, 1) == QLatin1String("?");
        const int end = tagEnd(html, nameEnd);
        // A "<" that opens no named tag, or whose tag never closes, stays as text: "1 < 2" becomes
        // "1 &lt; 2". Only the "<" is consumed, so what follows is scanned again.
        if ((nameEnd == nameStart && !declaration) || end < 0) {
            if (droppedElement.isEmpty())
                result += QStringLiteral("&lt;");
            ++i;
            continue;
        }
        const QString name = html.mid(nameStart, nameEnd - nameStart).toLower();
        i = end + 1;
        if (declaration)
            continue;
        // Inside a dropped element every tag is skipped; the element ends at the first closing tag
        // with its name.
        if (!droppedElement.isEmpty()) {
            if (closing && name == droppedElement)
                droppedElement.clear();
            continue;
        }
        if (droppedElements().contains(name)) {
            // This is the character before ">". A self-closing <svg/> has no content to drop, and
            // a closing tag of a dropped element met outside one is just skipped.
            const bool selfClosing = html.at(end - 1) == QLatin1Char('/');
            if (!closing && !selfClosing)
                droppedElement = name;
            continue;
        }
        // Other tags go but their text stays: <span>hi</span> becomes "hi".
        if (!allowedTags().contains(name))
            continue;
        // Allowed tags come out lowercased and without attributes: <P class="x"> becomes <p>.
        if (closing) {
            result += QStringLiteral("</%1>").arg(name);
        } else if (name == QLatin1String("a")) {
            const QString href = hrefOf(html.mid(nameEnd, end - nameEnd));
            result += Base::isWebLink(href) ? QStringLiteral("<a href=\"%1\">").arg(href.toHtmlEscaped())
                                      : QStringLiteral("<a>");
        } else {
            result += QStringLiteral("<%1>").arg(name);
        }
    }
    return result;
}

QString plainText(const QString& html) {
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

}  // namespace Notification
