/*
 * Installs a handler for fatal signals that writes a plain-text report into the pending folder of
 * the crash-report database, then hands the signal back to whatever handled it before. Install
 * puts the folder descriptor into one of two slots, publishes the slot's index through an atomic,
 * and installs the handler on its first call only. The handler reads that index, builds a
 * "<pid>-<seconds>.crash" name, writes the report under the same name with ".tmp" after it and
 * renames it when done. Writer formats the text straight to the descriptor with no allocation, and
 * only the first handler call in a process writes.
 */
#include "base/linux/crash_signal_handler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdint.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace crashpad {

namespace {

// The handler is installed for each of these; previousActions keeps what each had before, indexed
// by signal number.
const int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// Stack frames kept per report; deeper frames are dropped.
constexpr int maxFrames = 64;

// Two folder descriptors, so that a later Install never closes the one a
// crashing thread may be using. The folder is reached once, at Install: by
// name, a crash could be made to write where another user chose.
int folders[2] = {-1, -1};
// Slot of the folder in use, -1 until Install first runs; the handler reads it once, so a
// concurrent Install switching slots cannot change the folder in the middle of a report.
std::atomic<int> currentFolder{-1};
struct sigaction previousActions[NSIG];

// Formatting without the allocator or locale, for use in the handler.
class Writer {
public:
    explicit Writer(int fd) : m_fd(fd) {}

    void text(const char* text) { raw(text, strlen(text)); }
    // Digits are made lowest first and then reversed. The magnitude is taken in unsigned
    // arithmetic so the most negative value works too: for -42, rest is 42, the buffer gets '2',
    // '4', '-' and "-42" is written.
    void decimal(long long value) {
        char digits[24];
        int length = 0;
        unsigned long long rest = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                            : static_cast<unsigned long long>(value);
        do {
            digits[length++] = char('0' + rest % 10);
            rest /= 10;
        } while (rest);
        if (value < 0)
            digits[length++] = '-';
        reversed(digits, length);
    }
    // The same method in base 16, without leading zeros: 0x1f0 gives the digits '0', 'f', '1' and
    // is written as "0x1f0"; zero is written as "0x0".
    void hex(uintptr_t value) {
        char digits[2 * sizeof value];
        int length = 0;
        do {
            digits[length++] = "0123456789abcdef"[value & 0xf];
            value >>= 4;
        } while (value);
        text("0x");
        reversed(digits, length);
    }
    void line(const char* name, long long value) {
        text(name);
        text(" ");
        decimal(value);
        text("\n");
    }
    // Loops because write may take only part of the data; an interrupted write is retried, and any
    // other error or a zero-byte write drops the rest, as nothing in the handler could report it.
    void raw(const char* data, size_t length) {
        while (length > 0) {
            const ssize_t written = ::write(m_fd, data, length);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return;
            data += written;
            length -= size_t(written);
        }
    }

private:
    void reversed(const char* digits, int length) {
        // 24 bytes hold any long long in decimal with its sign, at most 20 characters, and the hex
        // digits of a pointer.
        char out[24];
        for (int i = 0; i < length; ++i)
            out[i] = digits[length - 1 - i];
        raw(out, size_t(length));
    }

    int m_fd;
};

// "<pid>-<seconds>.crash" into `out`, with ".tmp" after it when asked.
bool reportName(char* out, size_t size, long long pid, long long seconds, bool temporary) {
    char number[24];
    size_t used = 0;
    // append refuses a part that would leave no room for the terminator and keeps `out` terminated
    // after each part; a name that does not fit makes reportName false instead of truncating it.
    auto append = [&](const char* part) {
        const size_t length = strlen(part);
        if (used + length >= size)
            return false;
        memcpy(out + used, part, length);
        used += length;
        out[used] = '\0';
        return true;
    };
    auto appendNumber = [&](long long value) {
        int length = 0;
        char digits[24];
        do {
            digits[length++] = char('0' + value % 10);
            value /= 10;
        } while (value > 0);
        for (int i = 0; i < length; ++i)
            number[i] = digits[length - 1 - i];
        number[length] = '\0';
        return append(number);
    };
    out[0] = '\0';
    // For pid 1234 at second 567 this gives "1234-567.crash", or "1234-567.crash.tmp" when
    // temporary; writeReport builds both names from the same pid and second so one can be renamed
    // to the other.
    return appendNumber(pid) && append("-") && appendNumber(seconds) && append(".crash") &&
           (!temporary || append(".tmp"));
}

// Copies in 4 KiB chunks with plain read and write calls, which may be used in a signal handler; a
// file that cannot be opened adds nothing.
void copyFile(Writer& out, const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        out.raw(buffer, size_t(count));
    }
    ::close(fd);
}

void writeReport(int signo, const siginfo_t* info) {
    // -1 means Install has not run, so there is nowhere to write.
    const int index = currentFolder.load();
    if (index < 0)
        return;
    const int folder = folders[index];
    const long long pid = getpid();
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    char temporary[NAME_MAX];
    char final[NAME_MAX];
    if (folder < 0 || !reportName(temporary, sizeof temporary, pid, now.tv_sec, true) ||
        !reportName(final, sizeof final, pid, now.tv_sec, false))
        return;
    ::unlinkat(folder, temporary, 0);
    // Any leftover file of this name was unlinked just before, so O_EXCL fails only if another
    // appears in between; O_NOFOLLOW refuses to open through a symbolic link at that name, and
    // 0600 keeps the report to its owner.
    const int fd = ::openat(folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    Writer out(fd);
    out.text("crash report\n");
    out.line("pid", pid);
    out.line("signal", signo);
    // info may be null, and then code and address are written as 0.
    out.line("code", info ? info->si_code : 0);
    out.text("address ");
    out.hex(info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0);
    out.text("\n");
    // The kernel's thread id, taken with the raw system call.
    out.line("thread", static_cast<long long>(syscall(SYS_gettid)));
    out.line("time", now.tv_sec);
    out.text("stack\n");
    void* frames[maxFrames];
    // The unwinder was already loaded by the call in installOnce.
    const int count = backtrace(frames, maxFrames);
    for (int i = 0; i < count; ++i) {
        out.hex(reinterpret_cast<uintptr_t>(frames[i]));
        out.text("\n");
    }
    out.text("modules\n");
    // The memory map lists each loaded module with its address range, against which the stack
    // addresses above can be matched.
    copyFile(out, "/proc/self/maps");
    ::close(fd);
    ::renameat(folder, temporary, folder, final);
}

void onFatalSignal(int signo, siginfo_t* info, void* /*context*/) {
    const int savedErrno = errno;
    // One report per process, even when several threads crash at once.
    static std::atomic<bool> reported{false};
    // exchange lets exactly one thread write; other crashing threads go straight to restoring the
    // earlier action.
    if (!reported.exchange(true))
        writeReport(signo, info);
    // What was there before (the default action, or a sanitizer's report) ends
    // the process: a fault repeats on return, a raised signal is delivered then.
    sigaction(signo, &previousActions[signo], nullptr);
    // A non-positive si_code means the signal was sent from user space (kill, raise, abort), which
    // would not come again on return, so it is raised once more and delivered to the restored
    // action when the handler returns. A fault such as SIGSEGV has a positive code and recurs on
    // return by itself.
    if (info == nullptr || info->si_code <= 0)
        raise(signo);
    // The handler's calls can change errno under the interrupted code, so it is put back.
    errno = savedErrno;
}

void installOnce() {
    // backtrace() loads its unwinder on first use, which allocates: not in the handler.
    void* warmUp[1];
    backtrace(warmUp, 1);

    // The handler runs on this stack through SA_ONSTACK, so a stack overflow can still be
    // reported; sigaltstack applies only to the calling thread.
    static char alternateStack[64 * 1024];
    stack_t stack = {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action = {};
    action.sa_sigaction = &onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // An empty mask adds no signals to block while the handler runs.
    sigemptyset(&action.sa_mask);
    for (int signo : fatalSignals)
        sigaction(signo, &action, &previousActions[signo]);
}

}  // namespace

void CrashSignalHandler::Install(int pendingFolder) {
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    // Picks the slot not in use: the first call gets 0 because the current one is -1, later calls
    // alternate 1, 0, 1. The descriptor closed here came from two calls back, so the one a
    // crashing thread may be holding now stays open.
    const int next = currentFolder.load() == 0 ? 1 : 0;
    if (folders[next] >= 0)
        ::close(folders[next]);
    folders[next] = pendingFolder;
    currentFolder.store(next);
    // The handler is installed on the first call only; later calls just switch the folder.
    static std::once_flag installed;
    std::call_once(installed, installOnce);
}

}  // namespace crashpad
