#pragma once
// Places of the program's own (settings, data, logs, history, crash reports)
// that it will not use for the run, each told once: on standard error at
// once, and in the log once there is one.

#include <system_error>

#include <QString>

namespace Base {
namespace RefusedPlaces {

// Tells that `path` is not used, and why; a path told before says nothing.
void tell(const QString& path, const QString& why);

// The reason for an error of the trusted walk (core/trusted_path.h).
QString reasonOf(const std::error_code& error);

// Writes what was told before the log started into it; the log calls this
// once it has started.
void writeToLog();

}  // namespace RefusedPlaces
}  // namespace Base
