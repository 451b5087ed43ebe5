#pragma once
// Helpers of the demuxer, description and probe tests: fixtures, byte sources
// and the output of command-line oracles.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "media/buffer_input_stream.h"
#include "support/test_support.h"

namespace qmtest {
namespace demux {

inline boost::filesystem::path fixture(const std::string& name) {
    const char* folder = std::getenv("QM_MEDIA_FIXTURES");
    if (!folder)
        throw std::runtime_error("QM_MEDIA_FIXTURES is not set");
    return boost::filesystem::path(folder) / name;
}

inline boost::shared_ptr<std::vector<unsigned char>> file_bytes(const boost::filesystem::path& path) {
    const std::string text = read_file(path);
    return boost::make_shared<std::vector<unsigned char>>(text.begin(), text.end());
}

inline boost::shared_ptr<quillmark::media::BufferInputStream> byte_source(const boost::filesystem::path& path) {
    return boost::make_shared<quillmark::media::BufferInputStream>(file_bytes(path));
}

// A file path quoted for the shell.
inline std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

struct command_result {
    int status = -1;  // the exit status, -1 when the command did not exit
    std::string out;
};

// Runs a shell command and collects its standard output.
inline command_result run(const std::string& command) {
    command_result result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run: " + command);
    char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        result.out.append(chunk, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Standard output of a command that must succeed.
inline std::string output_of(const std::string& command) {
    command_result result = run(command);
    if (result.status != 0)
        throw std::runtime_error("failed: " + command);
    return result.out;
}

}  // namespace demux
}  // namespace qmtest
