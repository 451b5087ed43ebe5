#include "feedback/picture_decoding.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <QFile>

#include "base/log.h"
#include "core/trusted_path.h"
#include "feedback/decoded_picture.h"

extern char** environ;

namespace Feedback {

namespace {

// A picture within the bounds decodes in well under a second of the
// decoder's processor limit; this is for a machine that is busy elsewhere.
constexpr auto decodeDeadline = std::chrono::seconds(10);

// The decoder process, the leader of a process group of its own: the group
// is killed when the decoder is done with, so that nothing it forked outlives
// it, and the leader is reaped.
class DecoderProcess {
public:
    // Starts `program` on `socket` (its standard input and output) with the box's arguments.
    DecoderProcess(const std::string& program, int socket, const QSize& box) {
        const std::string width = std::to_string(box.width());
        const std::string height = std::to_string(box.height());
        char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(width.c_str()),
                                   const_cast<char*>(height.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, socket, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, socket, STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // The program's own signal mask is not the decoder's, nor a signal it
        // ignores: the processor limit ends the decoder with SIGXCPU.
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGXCPU);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
        if (posix_spawn(&m_pid, program.c_str(), &actions, &attributes, arguments, environ) != 0)
            m_pid = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }

    ~DecoderProcess() {
        if (m_pid > 0) {
            kill(-m_pid, SIGKILL);
            wait();
        }
    }

    DecoderProcess(const DecoderProcess&) = delete;
    DecoderProcess& operator=(const DecoderProcess&) = delete;

    bool started() const { return m_pid > 0; }

    // True when it exited with 0; it is gone afterwards, and so is its group.
    bool succeeded() {
        siginfo_t info{};
        while (waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        // Killed while the leader is not yet reaped: its process id, and so the
        // group's, cannot have gone to another process.
        kill(-m_pid, SIGKILL);
        wait();
        return info.si_code == CLD_EXITED && info.si_status == 0;
    }

private:
    void wait() {
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

    pid_t m_pid = -1;
};

// Hands `input` to the decoder on `socket` and takes back at most `maxOutput`
// bytes, until it closes its end, the deadline passes or `cancelEvent` fires.
// False unless it closed its end in time.
bool exchange(int socket, const std::string& input, std::string& output, std::size_t maxOutput, int cancelEvent) {
    const auto deadline = std::chrono::steady_clock::now() + decodeDeadline;
    std::size_t written = 0;
    bool inputOpen = true;
    char chunk[65536];
    for (;;) {
        if (inputOpen && written == input.size()) {
            shutdown(socket, SHUT_WR);
            inputOpen = false;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd watched[2] = {{socket, short(POLLIN | (inputOpen ? POLLOUT : 0)), 0}, {cancelEvent, POLLIN, 0}};
        const int ready = poll(watched, 2, int(left.count()));
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0)
            continue;
        if (watched[1].revents != 0)
            return false;
        if (inputOpen && (watched[0].revents & POLLOUT)) {
            const ssize_t sent = send(socket, input.data() + written, input.size() - written, MSG_NOSIGNAL);
            if (sent < 0 && errno != EAGAIN && errno != EINTR) {
                // The decoder stopped reading: it refused the picture, or died.
                inputOpen = false;
                shutdown(socket, SHUT_WR);
            } else if (sent > 0) {
                written += std::size_t(sent);
            }
        }
        if (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = recv(socket, chunk, sizeof chunk, 0);
            if (got == 0)
                return true;
            if (got < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            if (got > 0) {
                if (output.size() + std::size_t(got) > maxOutput)
                    return false;
                output.append(chunk, std::size_t(got));
            }
        }
    }
}

// The pixels the decoder wrote, when they are what was asked for.
QImage pictureFrom(const std::string& output, const QSize& box) {
    DecodedPictureHeader header;
    if (output.size() < sizeof header)
        return {};
    const DecodedPictureHeader expected;
    std::memcpy(&header, output.data(), sizeof header);
    if (std::memcmp(header.magic, expected.magic, sizeof header.magic) != 0 || header.width < 1 ||
        header.height < 1 || header.width > std::uint32_t(box.width()) || header.height > std::uint32_t(box.height()))
        return {};
    const std::size_t rowBytes = std::size_t(header.width) * 4;
    if (output.size() != sizeof header + rowBytes * header.height)
        return {};
    QImage image(int(header.width), int(header.height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    for (int row = 0; row < image.height(); ++row)
        std::memcpy(image.scanLine(row), output.data() + sizeof header + rowBytes * std::size_t(row), rowBytes);
    return image;
}

}  // namespace

QImage decodeInDecoder(const std::string& program, const std::string& bytes, const QSize& box, int cancelEvent) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return {};
    quillmark::unique_fd ours(ends[0]);
    quillmark::unique_fd theirs(ends[1]);
    DecoderProcess decoder(program, theirs.get(), box);
    theirs.reset();
    if (!decoder.started()) {
        Base::Log::warning(QStringLiteral("Feedback"),
                           QStringLiteral("no picture decoder at %1").arg(QFile::decodeName(program.c_str())));
        return {};
    }
    if (fcntl(ours.get(), F_SETFL, O_NONBLOCK) != 0)
        return {};
    std::string output;
    const std::size_t maxOutput = sizeof(DecodedPictureHeader) + std::size_t(box.width()) * std::size_t(box.height()) * 4;
    if (!exchange(ours.get(), bytes, output, maxOutput, cancelEvent) || !decoder.succeeded())
        return {};
    return pictureFrom(output, box);
}

}  // namespace Feedback
