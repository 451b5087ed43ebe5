#pragma once
// The log source of an updater class, on the "SoftwareUpdate" channel with the
// class's name. One instance serves one thread: work handed to another thread
// takes its own. Kept out of the public headers so that their users do not
// compile the logging templates.

#include <QString>

#include "core/base_logger.h"
#include "softwareupdate/software_update_channel.h"

namespace SoftwareUpdate {
namespace detail {

template <class Owner>
class UpdateLogger : public Base::Logger<SoftwareUpdateChannel, Owner, false, true> {
    using Level = typename Base::Logger<SoftwareUpdateChannel, Owner, false, true>::severity_level;

public:
    UpdateLogger() : Base::Logger<SoftwareUpdateChannel, Owner, false, true>(std::false_type()) {}

    void trace(const QString& text) const { this->write(Level::trace, text.toStdString()); }
    void info(const QString& text) const { this->write(Level::info, text.toStdString()); }
    void error(const QString& text) const { this->write(Level::error, text.toStdString()); }
};

}  // namespace detail
}  // namespace SoftwareUpdate
