#include "core/logging.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "core/dt_log.h"
#include "core/log.h"
#include "core/private_log_file.h"

namespace quillmark {

struct Logging::Impl {
    std::string path;
    boost::shared_ptr<std::ofstream> stream;
};

std::unique_ptr<Logging::Impl> Logging::impl;

void Logging::initialize(const std::string& dir) {
    auto state = std::make_unique<Impl>();
    state->path = dir + "/" + "quillmark_" + Log::formatDateTime() + ".log";

    // Appends: a second start may get the running instance's name.
    make_private_log_file(state->path);
    errno = 0;
    state->stream = boost::make_shared<std::ofstream>(state->path, std::ios::out | std::ios::app);
    if (!state->stream->is_open()) {
        const int error = errno;
        std::cerr << "Cannot create log file " << state->path << ": "
                  << (error ? std::strerror(error) : "unknown error") << std::endl;
    }

    dt_log_error.reset(state->stream.get());
    dt_log_warning.reset(state->stream.get());
    dt_log_info.reset(state->stream.get());

    // The earlier file closes only now that no channel points at it.
    impl.swap(state);
}

std::string Logging::logFile() {
    return impl ? impl->path : std::string();
}

}  // namespace quillmark
