#pragma once
// Reads a feed that came from the network into a DOM, within bounds that keep
// a hostile document from taking the stack, the memory or the time of the
// process: at most 4 MiB, elements nested at most 32 deep (the feeds need a
// handful of levels), at most 100,000 nodes (the feeds hold hundreds; 4 MiB of
// markup holds a million, each a few hundred bytes in the DOM), and no
// document type declaration that defines anything (its entities could expand
// a small text into gigabytes; no feed needs one).
// Names are read as written, prefixes included: no namespace processing.

#include <QByteArray>
#include <QDomDocument>
#include <QString>

namespace Feedback {

constexpr int maxFeedBytes = 4 * 1024 * 1024;
constexpr int maxFeedDepth = 32;
// Every node the DOM would make: elements, attributes, text runs, CDATA
// sections, comments, processing instructions, references to undeclared
// entities (each its own node, splitting the text around it) and notations.
constexpr int maxFeedNodes = 100000;

// Empty when `document` holds the feed; otherwise why it was refused, a text
// that is not well-formed included. The bytes' own encoding declaration counts.
QString readFeedDocument(const QByteArray& body, QDomDocument& document);
// For a body already decoded.
QString readFeedDocument(const QString& body, QDomDocument& document);

}  // namespace Feedback
