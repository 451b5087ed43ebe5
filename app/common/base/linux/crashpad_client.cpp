/*
 * Starts the crash handler as a detached process and watches it. StartHandlerWithAttachments
 * builds the argument list, calls Spawn to create a socket pair and start the handler with one
 * end, points the in-process signal handler at the database's pending folder and, with
 * `restartable`, starts a thread running Watch. Watch waits until the handler's socket end closes
 * or the wake pipe is written; StopWatching writes that pipe and joins the thread, and runs before
 * every new start and in the destructor. monitor_ is the end this process keeps open while it
 * lives.
 */
#include "base/linux/crashpad_client.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <system_error>

#include "base/linux/crash_report_database.h"
#include "base/linux/crash_signal_handler.h"

namespace crashpad {

namespace {

[[noreturn]] void throwSystemError(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Retries a read interrupted by a signal; any other result, 0 at end of file included, goes back
// to the caller.
ssize_t readRetrying(int fd, void* buffer, size_t size) {
    ssize_t count;
    do {
        count = ::read(fd, buffer, size);
    } while (count < 0 && errno == EINTR);
    return count;
}

// Runs `argv` in a grandchild, so that init reaps it, and reports whether its
// exec succeeded: the status pipe closes on a successful exec, and carries
// errno otherwise. Between fork and exec only async-signal-safe calls are made.
bool spawnDetached(const std::vector<std::string>& arguments, int keepOpen) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    int status[2];
    // Close-on-exec on both ends makes a successful exec close the write end, so the parent's read
    // sees end of file.
    if (::pipe2(status, O_CLOEXEC) < 0)
        throwSystemError("pipe2");
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(status[0]);
        ::close(status[1]);
        // errno is saved before the closes so they cannot change what is thrown.
        throw std::system_error(error, std::generic_category(), "fork");
    }
    if (child == 0) {
        ::close(status[0]);
        // A grandchild that cannot be made is a failed start as much as a failed exec.
        const pid_t grandchild = ::setsid() < 0 ? -1 : ::fork();
        if (grandchild > 0)
            ::_exit(0);
        // Clearing FD_CLOEXEC on keepOpen lets the handler inherit that socket end across exec.
        if (grandchild == 0) {
            ::fcntl(keepOpen, F_SETFD, 0);
            ::execv(argv[0], argv.data());
        }
        // Reached only when setsid, fork or execv failed; the errno goes through the pipe, so the
        // parent reads a non-zero count.
        const int error = errno;
        (void)!::write(status[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(status[1]);
    int childStatus = 0;
    // Reaps the intermediate child, which exits right after forking, so no zombie is left.
    while (::waitpid(child, &childStatus, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    // Blocks until no process holds the write end: a successful exec closes it with nothing
    // written, a failure writes the errno first.
    const ssize_t count = readRetrying(status[0], &error, sizeof error);
    ::close(status[0]);
    // Only end of file with nothing read counts as started; a read error is a failure too.
    return count == 0;
}

}  // namespace

CrashpadClient::~CrashpadClient() {
    // The watcher is stopped first, since it may call Spawn and replace monitor_.
    StopWatching();
    if (monitor_ >= 0)
        ::close(monitor_);
}

bool CrashpadClient::StartHandlerWithAttachments(const std::filesystem::path& handler,
                                                 const std::filesystem::path& database,
                                                 const std::filesystem::path& metrics_dir, const std::string& url,
                                                 const std::map<std::string, std::string>& annotations,
                                                 const std::vector<std::filesystem::path>& /*attachments*/,
                                                 const std::vector<std::string>& arguments, bool restartable,
                                                 bool /*asynchronous_start*/) {
    // A watcher of an earlier start is stopped before arguments_ and monitor_ change under it.
    StopWatching();
    arguments_ = {handler.string(), "--database=" + database.string(), "--metrics-dir=" + metrics_dir.string(),
                  "--url=" + url};
    for (const auto& [key, value] : annotations)
        arguments_.push_back("--annotation=" + key + "=" + value);
    arguments_.insert(arguments_.end(), arguments.begin(), arguments.end());

    // Spawn replaces monitor_ only on success, so the earlier handler's socket end is closed only
    // once the new handler runs.
    if (!Spawn())
        return false;
    // release passes ownership of the pending folder's descriptor to the signal handler.
    CrashSignalHandler::Install(CrashReportDatabase::OpenPendingFolder(database).release());
    if (restartable) {
        if (::pipe2(wake_, O_CLOEXEC) < 0)
            throwSystemError("pipe2");
        watcher_ = std::thread(&CrashpadClient::Watch, this);
    }
    return true;
}

bool CrashpadClient::Spawn() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) < 0)
        throwSystemError("socketpair");
    std::vector<std::string> argv = arguments_;
    // The handler learns its socket by number; ends[1] keeps that number in the grandchild because
    // spawnDetached only clears its close-on-exec flag.
    argv.push_back("--monitor-fd=" + std::to_string(ends[1]));

    bool started = false;
    try {
        started = spawnDetached(argv, ends[1]);
    } catch (...) {
        ::close(ends[0]);
        ::close(ends[1]);
        throw;
    }
    ::close(ends[1]);
    // This process's copy of the handler's end was closed either way, so only the handler holds it
    // and its exit closes the socket.
    if (!started) {
        ::close(ends[0]);
        return false;
    }
    if (monitor_ >= 0)
        ::close(monitor_);
    monitor_ = ends[0];
    return true;
}

void CrashpadClient::Watch() {
    pollfd watched[2] = {{monitor_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    while (::poll(watched, 2, -1) < 0 && errno == EINTR) {
    }
    // A byte on the wake pipe means StopWatching wants the thread to end.
    if (watched[1].revents != 0)
        return;
    // The handler never writes: a readable end means that its end closed, so
    // it is gone. It gets one more start.
    try {
        // Failures are swallowed because this thread has nobody to report to; the thread ends
        // after this one restart.
        Spawn();
    } catch (...) {
    }
}

void CrashpadClient::StopWatching() {
    // The thread is joinable only after a restartable start, which also made the wake pipe.
    if (watcher_.joinable()) {
        (void)!::write(wake_[1], "x", 1);
        watcher_.join();
    }
    // Both pipe ends are closed and reset to -1, so the next restartable start makes a fresh pipe.
    for (int& end : wake_) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

}  // namespace crashpad
