// The crash handler: started by the application with its crash-report database,
// the upload address and the annotations, it sends the reports left by earlier
// runs, then waits for the application to end (its monitor socket closes) and
// sends the report that a crash left.
//
//   crashpad_handler --database=DIR --url=ADDRESS [--metrics-dir=DIR]
//                    [--annotation=KEY=VALUE]... [--no-rate-limit] [--monitor-fd=N]

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include <boost/log/core/core.hpp>

#include "base/linux/crash_report_database.h"
#include "crash_report_uploader.h"
#include "http/http_application_context.h"
#include "http/http_requests_pool.h"

namespace {

struct Options {
    std::string database;
    std::string url;
    crashpad::CrashReportUploader::Annotations annotations;
    bool noRateLimit = false;
    int monitorFd = -1;
};

bool startsWith(const std::string& text, const std::string& prefix, std::string& rest) {
    if (text.compare(0, prefix.size(), prefix) != 0)
        return false;
    rest = text.substr(prefix.size());
    return true;
}

// Unknown arguments are skipped, so an older handler accepts a newer caller.
Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        std::string value;
        if (startsWith(argument, "--database=", value)) {
            options.database = value;
        } else if (startsWith(argument, "--url=", value)) {
            options.url = value;
        } else if (startsWith(argument, "--annotation=", value)) {
            const std::size_t equals = value.find('=');
            if (equals != std::string::npos)
                options.annotations.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        } else if (argument == "--no-rate-limit") {
            options.noRateLimit = true;
        } else if (startsWith(argument, "--monitor-fd=", value)) {
            options.monitorFd = std::atoi(value.c_str());
        }
    }
    return options;
}

// Returns when the application has closed its end, which it does by ending.
void waitForApplicationEnd(int fd) {
    char byte;
    for (;;) {
        const ssize_t count = ::read(fd, &byte, 1);
        if (count == 0 || (count < 0 && errno != EINTR))
            return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    // The HTTP client's records would land on the application's terminal.
    boost::log::core::get()->set_logging_enabled(false);
    const Options options = parse(argc, argv);
    if (options.database.empty()) {
        std::cerr << "crashpad_handler: no --database\n";
        return 2;
    }
    const auto database = crashpad::CrashReportDatabase::Initialize(std::filesystem::u8path(options.database));
    if (!database) {
        std::cerr << "crashpad_handler: cannot open the database " << options.database << '\n';
        return 1;
    }
    quillmark::http::HttpApplicationContext context({});
    quillmark::http::HttpRequestsPool pool(context, 1);
    crashpad::CrashReportUploader uploader(pool, options.url, options.annotations, options.noRateLimit);

    uploader.uploadPending(*database);
    if (options.monitorFd >= 0) {
        waitForApplicationEnd(options.monitorFd);
        uploader.uploadPending(*database);
    }
    return 0;
}
