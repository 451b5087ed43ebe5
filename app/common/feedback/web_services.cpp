/*
 * Reads the variable with qEnvironmentVariable; a variable that is set but empty falls back to
 * `address`.
 */
#include "feedback/web_services.h"

#include <QtGlobal>

namespace Feedback {
namespace WebServices {

QString address(const char* variable, const QString& address) {
    const QString given = qEnvironmentVariable(variable);
    return given.isEmpty() ? address : given;
}

}  // namespace WebServices
}  // namespace Feedback
