#pragma once
// Helpers shared by the test programs: temporary folders, reading and writing
// whole files, splitting text into lines, digests in hexadecimal, capturing the console, the calling thread's handle
// and checks of clock stamps. Header-only; everything is in namespace qmtest.

#include <pthread.h>

#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

// A test's own arithmetic over buffers that no other thread touches (a
// correlation, a comparison of pictures): ThreadSanitizer has nothing to find
// there, and its check of every load makes such a loop many times slower.
#define QM_SINGLE_THREADED_ARITHMETIC __attribute__((no_sanitize("thread")))

namespace qmtest {

// A folder of its own under the system's temporary folder: made when the
// object is, removed with everything in it when the object goes.
class TempDir {
public:
    // The folder's name is `prefix`, a dash and a random part.
    explicit TempDir(const std::string& prefix = "qmtest")
        : path_(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path(prefix + "-%%%%-%%%%"))
    {
        boost::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const boost::filesystem::path& path() const { return path_; }

private:
    boost::filesystem::path path_;
};

// The bytes of a file, as they are; empty when it cannot be read.
inline std::string read_file(const boost::filesystem::path& path)
{
    std::ifstream in(path.string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the file hold exactly `bytes`, replacing what it held.
inline void write_file(const boost::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path.string(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The lines of a text without their line feeds; a last line without one counts.
inline std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Bytes (a digest) in lower-case hexadecimal.
inline std::string hex_of(const unsigned char* bytes, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}
inline std::string hex_of(const std::vector<unsigned char>& bytes) { return hex_of(bytes.data(), bytes.size()); }

// The calling thread's handle, printed as a pointer ("0x...").
inline std::string handle_text()
{
    std::ostringstream text;
    text << reinterpret_cast<const void*>(pthread_self());
    return text.str();
}

// Makes `zone`, a POSIX TZ string, the local time zone of the process.
inline void set_time_zone(const char* zone)
{
    setenv("TZ", zone, 1);
    tzset();
}

enum class Zone { utc, local };

// The moment as strftime writes it with `pattern`, in UTC or in the local zone.
inline std::string format_time(std::time_t moment, const char* pattern, Zone zone)
{
    std::tm parts{};
    if (zone == Zone::utc)
        gmtime_r(&moment, &parts);
    else
        localtime_r(&moment, &parts);
    char text[256];
    std::strftime(text, sizeof text, pattern, &parts);
    return text;
}

// True when `stamp` is what a clock read at some second from `from` to `to`
// would give, formatted with `pattern`. std::time() reads the kernel's coarse
// clock, which may trail the precise clock that stamped the text by a tick:
// a stamp of the second after `to` counts as between too.
inline bool stamp_between(const std::string& stamp, std::time_t from, std::time_t to, const char* pattern,
                          Zone zone)
{
    for (std::time_t moment = from; moment <= to + 1; ++moment)
        if (stamp == format_time(moment, pattern, zone))
            return true;
    return false;
}

// Captures what the process writes to standard output and standard error from
// construction until finish(); the texts are in out() and err() afterwards.
// An object that goes before finish() ends the capture and drops the text.
class ConsoleCapture {
public:
    ConsoleCapture()
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }
    ~ConsoleCapture() { finish(); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    void finish()
    {
        if (!capturing_)
            return;
        out_ = testing::internal::GetCapturedStdout();
        err_ = testing::internal::GetCapturedStderr();
        capturing_ = false;
    }

    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

private:
    bool capturing_ = true;
    std::string out_;
    std::string err_;
};

}  // namespace qmtest
