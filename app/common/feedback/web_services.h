#pragma once
// Where the makers' web services live. Every address built on these can be
// replaced from the environment, so that tests and staging installations talk
// to servers of their own.

#include <QString>

namespace Feedback {
namespace WebServices {

// The makers' web domain.
inline constexpr char domain[] = "quillmark.net";

// The value of the environment variable `variable` when it is set and not
// empty, else `address`.
QString address(const char* variable, const QString& address);

}  // namespace WebServices
}  // namespace Feedback
