#pragma once
// The log channel of the updater's classes.

namespace SoftwareUpdate {

struct SoftwareUpdateChannel {
    static constexpr const char* name = "SoftwareUpdate";
};

}  // namespace SoftwareUpdate
