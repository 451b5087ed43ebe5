#pragma once
// Helpers of the stream copy tests: fixtures and tools, the ffmpeg and ffprobe
// command-line tools as oracles, and a capture of the process log's records
// that needs no Log2::init.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/trivial.hpp>
#include <boost/make_shared.hpp>

namespace remuxtest {

inline std::string env_folder(const char* name) {
    const char* folder = std::getenv(name);
    if (!folder)
        throw std::runtime_error(std::string(name) + " is not set");
    return folder;
}

inline std::string fixture(const std::string& name) { return env_folder("QM_MEDIA_FIXTURES") + "/" + name; }
inline std::string tool(const std::string& name) { return env_folder("QM_TOOLS_DIR") + "/" + name; }

// Single-quoted for the shell.
inline std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

struct command_result {
    int status = -1;  // exit status; -1 when the command did not exit normally
    std::string out;
};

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

// Standard output of a command that must succeed.
inline std::string output_of(const std::string& command) {
    const command_result result = run(command);
    if (result.status != 0)
        throw std::runtime_error("failed: " + command);
    return result.out;
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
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

// Makes a file with the ffmpeg tool: `arguments` go between the common
// options and the quoted output path.
inline void make_media(const std::string& arguments, const boost::filesystem::path& output) {
    output_of("ffmpeg -nostdin -v error -y " + arguments + " -fflags +bitexact -flags:a +bitexact " +
              quoted(output.string()) + " 2>&1");
}

// "size md5" of every packet of the first audio stream, copied as stored.
inline std::vector<std::string> audio_payloads(const std::string& file) {
    std::vector<std::string> payloads;
    for (const std::string& line :
         lines_of(output_of("ffmpeg -nostdin -v error -i " + quoted(file) + " -map 0:a:0 -c copy -f framemd5 -"))) {
        if (line[0] == '#')
            continue;
        // stream, dts, pts, duration, size, hash, then any side data
        const std::vector<std::string> fields = fields_of(line);
        if (fields.size() >= 6)
            payloads.push_back(fields[4] + fields[5]);
    }
    return payloads;
}

inline double format_duration(const std::string& file) {
    return std::stod(output_of("ffprobe -v error -show_entries format=duration -of csv=p=0 " + quoted(file)));
}

// One ffprobe entry per line, "key=value" pairs, e.g. the packets of a stream.
inline std::vector<std::map<std::string, std::string>> probe_entries(const std::string& arguments,
                                                                      const std::string& file) {
    std::vector<std::map<std::string, std::string>> entries;
    for (const std::string& line :
         lines_of(output_of("ffprobe -v error " + arguments + " -of compact=p=0 " + quoted(file)))) {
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

// Records of the process log while the object lives, taken by a synchronous
// sink of the logging core, so that Log2 need not be set up.
class LogCapture {
public:
    struct Line {
        boost::log::trivial::severity_level level;
        std::string text;
    };

    LogCapture() : backend_(boost::make_shared<backend>()), sink_(boost::make_shared<sink>(backend_)) {
        boost::log::core::get()->add_sink(sink_);
    }
    ~LogCapture() { boost::log::core::get()->remove_sink(sink_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const { return backend_->lines(); }

    std::vector<std::string> texts(boost::log::trivial::severity_level level) const {
        std::vector<std::string> texts;
        for (const Line& line : lines())
            if (line.level == level)
                texts.push_back(line.text);
        return texts;
    }

    // Every line that begins with `prefix`.
    std::vector<std::string> starting_with(const std::string& prefix) const {
        std::vector<std::string> texts;
        for (const Line& line : lines())
            if (line.text.compare(0, prefix.size(), prefix) == 0)
                texts.push_back(line.text);
        return texts;
    }

private:
    class backend : public boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding> {
    public:
        void consume(const boost::log::record_view& record) {
            Line line;
            line.level = boost::log::extract_or_default<boost::log::trivial::severity_level>(
                "Severity", record, boost::log::trivial::trace);
            line.text = boost::log::extract_or_default<std::string>("Message", record, std::string());
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        }
        std::vector<Line> lines() const {
            std::lock_guard<std::mutex> lock(mutex_);
            return lines_;
        }

    private:
        mutable std::mutex mutex_;
        std::vector<Line> lines_;
    };
    typedef boost::log::sinks::synchronous_sink<backend> sink;

    boost::shared_ptr<backend> backend_;
    boost::shared_ptr<sink> sink_;
};

}  // namespace remuxtest
