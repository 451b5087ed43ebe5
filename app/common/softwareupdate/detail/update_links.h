#pragma once
// The links the update controllers hand to the desktop.

#include <QString>

namespace SoftwareUpdate {
namespace detail {

// Opens an http or https address, parsed tolerantly, in the browser. Anything
// else (a feed may name file:, javascript: or a program's scheme) is refused:
// false, and nothing is opened.
bool openWebLink(const QString& address);

// The support address as shown in failure texts: every "mailto:", in any case, removed.
QString contactAddress(const QString& contactMail);

}  // namespace detail
}  // namespace SoftwareUpdate
