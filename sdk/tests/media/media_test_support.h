#pragma once
// What the media tests share: the generated fixtures and the built tools,
// shell commands and their output, the ffmpeg and ffprobe command-line tools
// as oracles, a capture of a stream-log channel and a record of the calls
// back of an asynchronous job. Header-only; everything is in namespace qmtest.

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>

#include "core/dt_log.h"
#include "core/md5.h"
#include "support/test_support.h"

namespace qmtest {

// --- Fixtures and tools ---------------------------------------------------------

// The value of an environment variable that names a folder; throws when unset.
inline std::string folder_from_environment(const char* name) {
    const char* folder = std::getenv(name);
    if (!folder)
        throw std::runtime_error(std::string(name) + " is not set");
    return folder;
}

// The path of a generated input in the fixture folder (QM_MEDIA_FIXTURES).
inline std::string fixture(const std::string& name) {
    return (boost::filesystem::path(folder_from_environment("QM_MEDIA_FIXTURES")) / name).string();
}

// A built tool in the tool folder (QM_TOOLS_DIR), not quoted.
inline std::string tool(const std::string& name) {
    return (boost::filesystem::path(folder_from_environment("QM_TOOLS_DIR")) / name).string();
}

// --- Shell commands ---------------------------------------------------------------

// Single-quoted for the shell.
inline std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

struct command_result {
    int status = -1;  // the exit status; -1 when the command did not exit normally
    std::string out;  // standard output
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
    if (status != -1 && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

// Standard output of a shell command that must succeed; throws when it fails.
inline std::string output_of(const std::string& command) {
    const command_result result = run(command);
    if (result.status != 0)
        throw std::runtime_error("failed: " + command);
    return result.out;
}

// Answers about the fixtures kept between programs, in the folder that the
// fixture folder's ".answers" names (the script that makes the fixtures writes
// it beside the set it keeps for every tree and clone; none, no folder). An
// answer is a file named after a hash of its command, the fixture folder in it
// written as "@fixtures/": the command on its first line, then the answer. A
// file whose first line differs is another command's, and no answer.
class kept_answers {
public:
    explicit kept_answers(const std::string& fixture_folder) : fixtures_(fixture_folder) {
        std::ifstream named(fixture_folder + ".answers");
        std::getline(named, folder_);
    }

    bool find(const std::string& command, std::string& answer) const {
        if (folder_.empty())
            return false;
        const std::string key = key_of(command);
        std::ifstream in(path_of(key), std::ios::binary);
        std::string first_line;
        if (!std::getline(in, first_line) || first_line != key)
            return false;
        answer.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !in.bad();
    }

    // Written under a name of its own, then renamed into place: a program
    // reading it meanwhile finds it whole or not at all. A folder that cannot
    // take it keeps nothing.
    void keep(const std::string& command, const std::string& answer) const {
        if (folder_.empty())
            return;
        const std::string key = key_of(command);
        const std::string path = path_of(key);
        std::ostringstream unique;
        unique << path << ".new." << ::getpid() << "." << std::this_thread::get_id();
        const std::string written = unique.str();
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        out << key << '\n' << answer;
        out.close();
        if (!out || std::rename(written.c_str(), path.c_str()) != 0)
            std::remove(written.c_str());
    }

private:
    std::string key_of(std::string command) const {
        static const std::string placeholder = "@fixtures/";
        for (size_t at = 0; (at = command.find(fixtures_, at)) != std::string::npos; at += placeholder.size())
            command.replace(at, fixtures_.size(), placeholder);
        return command;
    }
    // The name only spreads the answers; the first line tells them apart.
    std::string path_of(const std::string& key) const {
        quillmark::md5_state_t state;
        quillmark::md5_init(&state);
        quillmark::md5_append_large(&state, reinterpret_cast<const quillmark::md5_byte_t*>(key.data()), key.size());
        quillmark::md5_byte_t digest[16];
        quillmark::md5_finish(&state, digest);
        return folder_ + "/" + hex_of(digest, sizeof digest);
    }

    std::string fixtures_;
    std::string folder_;
};

// Standard output of a command that reads `file` alone: asked once per fixture
// set when the file is a fixture, which no test changes (an oracle's answers
// about the fixtures are asked again and again, each a process start, in every
// test program and in all three trees).
inline std::string output_about(const std::string& command, const boost::filesystem::path& file) {
    const char* fixtures = std::getenv("QM_MEDIA_FIXTURES");
    const std::string folder = fixtures ? std::string(fixtures) + "/" : std::string();
    if (folder.empty() || file.string().compare(0, folder.size(), folder) != 0)
        return output_of(command);
    static std::mutex mutex;
    static std::map<std::string, std::string> answers;
    static const kept_answers kept(folder);
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = answers.find(command);
        if (found != answers.end())
            return found->second;
    }
    std::string answer;
    if (!kept.find(command, answer)) {
        answer = output_of(command);
        kept.keep(command, answer);
    }
    std::lock_guard<std::mutex> lock(mutex);
    return answers.emplace(command, answer).first->second;
}

// --- Text ---------------------------------------------------------------------------

// The lines of a text that are not empty.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& line : split_lines(text))
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

inline std::vector<std::string> fields_of(const std::string& line, char separator = ',') {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, separator);)
        fields.push_back(field);
    return fields;
}

// A test name from any text: every character but letters and digits becomes
// an underscore.
inline std::string identifier_of(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return text;
}

// --- The ffmpeg tool -----------------------------------------------------------------

// Makes a file with the ffmpeg tool: `arguments` go between the common
// options and the quoted output path.
inline void make_media(const std::string& arguments, const boost::filesystem::path& output) {
    output_of("ffmpeg -nostdin -v error -y " + arguments + " -fflags +bitexact -flags:a +bitexact " +
              quoted(output.string()) + " 2>&1");
}

// What the ffmpeg tool writes to standard output for the file's first audio
// stream: `input_options` go before the input, `output_options` (the format
// among them, e.g. "-ar 44100 -ac 2 -f s16le") after the stream's choice.
inline std::string ffmpeg_audio(const boost::filesystem::path& file, const std::string& output_options,
                                const std::string& input_options = "") {
    return output_about("ffmpeg -nostdin -v error " + input_options + " -i " + quoted(file.string()) +
                            " -map 0:a:0 " + output_options + " -",
                        file);
}

// --- The ffprobe tool ----------------------------------------------------------------

// What ffprobe prints for `arguments` (e.g. "-show_entries format=duration")
// in the output format `output_format` (e.g. "csv=p=0").
inline std::string ffprobe_output(const std::string& arguments, const std::string& output_format,
                                  const boost::filesystem::path& file) {
    return output_about("ffprobe -v error " + arguments + " -of " + output_format + " " + quoted(file.string()), file);
}

// The values ffprobe prints for `arguments`, one per line, without their keys.
inline std::string probe_values(const std::string& arguments, const boost::filesystem::path& file) {
    return ffprobe_output(arguments, "default=noprint_wrappers=1:nokey=1", file);
}

// ffprobe's fields for `arguments`, as "key" -> "value" (a key that comes twice
// keeps its last value).
inline std::map<std::string, std::string> probe_fields(const std::string& arguments,
                                                       const boost::filesystem::path& file) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(ffprobe_output(arguments, "default=noprint_wrappers=1", file));
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return fields;
}

// ffprobe's fields of one stream, as "key" -> "value".
inline std::map<std::string, std::string> probe_stream(const boost::filesystem::path& file, int index) {
    return probe_fields("-select_streams " + std::to_string(index) + " -show_streams", file);
}

// One ffprobe entry per line, "key=value" pairs, e.g. the packets of a stream.
inline std::vector<std::map<std::string, std::string>> probe_entries(const std::string& arguments,
                                                                      const boost::filesystem::path& file) {
    std::vector<std::map<std::string, std::string>> entries;
    for (const std::string& line : lines_of(ffprobe_output(arguments, "compact=p=0", file))) {
        std::map<std::string, std::string> entry;
        for (const std::string& pair : fields_of(line, '|')) {
            const std::string::size_type equals = pair.find('=');
            if (equals != std::string::npos)
                entry[pair.substr(0, equals)] = pair.substr(equals + 1);
        }
        entries.push_back(entry);
    }
    return entries;
}

// --- The stream log --------------------------------------------------------------------

// Points a channel of the stream log at a string while it lives.
class ChannelCapture {
public:
    explicit ChannelCapture(quillmark::dt_log& channel) : channel_(channel), previous_(channel.stream) {
        channel_.reset(&out_);
    }
    ~ChannelCapture() { channel_.reset(previous_); }
    ChannelCapture(const ChannelCapture&) = delete;
    ChannelCapture& operator=(const ChannelCapture&) = delete;

    std::string text() const { return out_.str(); }

private:
    quillmark::dt_log& channel_;
    std::ostream* previous_;
    std::ostringstream out_;
};

// --- Asynchronous jobs ------------------------------------------------------------------

// What the callback of one asynchronous job saw: each call's result, what came
// with it, and the thread it came on.
template <class Result, class Value>
struct calls_seen {
    struct call {
        Result result;
        Value value;
        std::thread::id thread;
    };
    std::mutex mutex;
    std::vector<call> calls;

    // Notes a call, on the thread that makes it.
    void note(Result result, Value value) {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back({result, value, std::this_thread::get_id()});
    }
};

// Destroyed with the last copy of the callback, which the job drops when it
// ends: after that no further call can come.
struct job_end {
    std::promise<void> ended;
    ~job_end() { ended.set_value(); }
};

}  // namespace qmtest
