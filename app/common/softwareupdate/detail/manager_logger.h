#pragma once
// The update manager's log source, kept out of manager.h so that its users do
// not compile the logging templates.

#include <QString>

#include "core/base_logger.h"
#include "softwareupdate/manager.h"
#include "softwareupdate/software_update_channel.h"

namespace SoftwareUpdate {
namespace detail {

class ManagerLogger : public Base::Logger<SoftwareUpdateChannel, Manager, false, true> {
public:
    ManagerLogger() : Logger(std::false_type()) {}

    void trace(const QString& text) const { write(severity_level::trace, text.toStdString()); }
    void info(const QString& text) const { write(severity_level::info, text.toStdString()); }
    void error(const QString& text) const { write(severity_level::error, text.toStdString()); }
};

}  // namespace detail
}  // namespace SoftwareUpdate
