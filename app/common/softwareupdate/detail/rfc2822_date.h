#pragma once
// Dates as RSS writes them (RFC 2822, obsolete forms included): the zone may be
// a numeric offset or a zone name, the year may have two or three digits. Qt's
// own reader takes every zone name for UTC, which puts "EST" five hours off.

#include <QDateTime>
#include <QString>

namespace SoftwareUpdate {
namespace detail {

// Invalid for anything that is not such a date. A missing zone, "-0000" and
// the military letters count as UTC.
QDateTime parseRfc2822Date(const QString& text);

}  // namespace detail
}  // namespace SoftwareUpdate
