#pragma once
// Addresses that come from outside (feeds, ads, update notes) are opened,
// linked or downloaded only when they lead to a web page.

class QString;
class QUrl;

namespace Base {

// True for an http or https address, whatever the case of its scheme.
bool isWebLink(const QUrl& url);
// The same for a text, read tolerantly as QUrl reads links.
bool isWebLink(const QString& url);

}  // namespace Base
