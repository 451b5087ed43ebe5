#include "core/logging.h"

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
    boost::shared_ptr<std::ostream> stream;
};

std::unique_ptr<Logging::Impl> Logging::impl;

void Logging::initialize(const std::string& dir) {
    auto state = std::make_unique<Impl>();
    if (dir.empty()) {
        // No folder of the program's own: the records go nowhere.
        state->stream = boost::make_shared<std::ofstream>();
        state->stream->setstate(std::ios::badbit);
    } else {
        // Appends: a second start may get the running instance's name.
        PrivateLogFile file = open_private_log_file(dir + "/" + "quillmark_" + Log::formatDateTime() + ".log");
        state->path = file.path.string();
        state->stream = std::move(file.stream);
        if (file.error)
            std::cerr << "Cannot create log file " << state->path << ": " << file.error.message() << std::endl;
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
