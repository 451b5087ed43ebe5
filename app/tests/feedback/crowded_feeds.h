#pragma once
// Markup that fits in a feed's 4 MiB yet would take hundreds of megabytes as a
// DOM: what the node bound of feed_document.h is for.

#include <QByteArray>

// `count` empty elements.
inline QByteArray emptyElements(int count) {
    return QByteArray("<a/>").repeated(count);
}

// " a0='' a1='' ...": `count` attributes, each of its own name.
inline QByteArray attributeList(int count) {
    QByteArray list;
    for (int i = 0; i < count; ++i)
        list += " a" + QByteArray::number(i) + "=''";
    return list;
}

// One empty element with `count` attributes.
inline QByteArray crowdedElement(int count) {
    return "<a" + attributeList(count) + "/>";
}

// `count` references to an undeclared entity, each followed by a character:
// two DOM nodes, the reference and the text after it, every four bytes.
inline QByteArray referencesAndText(int count) {
    return QByteArray("&a;x").repeated(count);
}
