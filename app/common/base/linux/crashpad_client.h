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
#include <thread>
#include <vector>

namespace crashpad {

class CrashpadClient {
public:
    CrashpadClient() = default;
    ~CrashpadClient();
    CrashpadClient(const CrashpadClient&) = delete;
    CrashpadClient& operator=(const CrashpadClient&) = delete;

    // True once the handler program runs (its start is waited for, whatever
    // `asynchronous_start` says); false when it could not be started. A later
    // start replaces the earlier handler, which then sends what is pending and
    // ends. Attachments are not sent. With `restartable`, a handler found dead
    // is started once more, by a thread that watches its socket. Throws
    // std::system_error when no process can be made.
    bool StartHandlerWithAttachments(const std::filesystem::path& handler, const std::filesystem::path& database,
                                     const std::filesystem::path& metrics_dir, const std::string& url,
                                     const std::map<std::string, std::string>& annotations,
                                     const std::vector<std::filesystem::path>& attachments,
                                     const std::vector<std::string>& arguments, bool restartable,
                                     bool asynchronous_start);

private:
    // Starts the handler with `arguments_` and a new monitor socket.
    bool Spawn();
    void Watch();
    void StopWatching();

    std::vector<std::string> arguments_;
    int monitor_ = -1;
    // Wakes the watcher when it is to stop.
    int wake_[2] = {-1, -1};
    std::thread watcher_;
};

}  // namespace crashpad
