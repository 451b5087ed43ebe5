#pragma once
// Texts from the message feed reach the rich-text views and the desktop only
// through these: a small set of formatting tags, links only to web pages, and
// no images, styles, scripts or other resources.

#include <QString>

namespace Notification {

// `html` with every tag outside the allowed set removed (script and style
// elements with their content), every attribute dropped except an http or
// https href of a link, and stray "<" escaped.
QString restrictedRichText(const QString& html);

// The text a reader sees in `html`, without markup.
QString plainText(const QString& html);

}  // namespace Notification
