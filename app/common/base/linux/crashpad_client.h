#pragma once
// Starts the crash handler, a separate program that outlives a crash of this
// process and sends its reports, and makes this process write a report into
// the database when a fatal signal arrives.
//
// The handler is started detached (no zombie is left for this process to
// reap) with a socket whose far end this process holds until it ends: the
// handler sends pending reports when it sees that end close. Its arguments:
//   --database=<folder> --metrics-dir=<folder> --url=<address>
//   --annotation=<key>=<value> for each annotation
//   the caller's arguments, then --monitor-fd=<descriptor of the socket>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace crashpad {

class CrashpadClient {
public:
    CrashpadClient() = default;
    CrashpadClient(const CrashpadClient&) = delete;
    CrashpadClient& operator=(const CrashpadClient&) = delete;

    // True once the handler program runs (its start is waited for, whatever
    // `asynchronous_start` says). A later start replaces the earlier handler,
    // which then sends what is pending and ends. Attachments are not sent, and
    // a handler that dies is not started again: `restartable` is accepted for
    // the callers' sake. Throws std::system_error when no process can be made.
    bool StartHandlerWithAttachments(const std::filesystem::path& handler, const std::filesystem::path& database,
                                     const std::filesystem::path& metrics_dir, const std::string& url,
                                     const std::map<std::string, std::string>& annotations,
                                     const std::vector<std::filesystem::path>& attachments,
                                     const std::vector<std::string>& arguments, bool restartable,
                                     bool asynchronous_start);

private:
    int monitor_ = -1;
};

}  // namespace crashpad
