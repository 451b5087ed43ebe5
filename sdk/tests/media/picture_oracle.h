#pragma once
// Pictures as the ffmpeg command-line tool extracts them, and how close a
// picture of the library comes to one.

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include "media/video_data.h"
#include "media_test_support.h"

namespace qmtest {
namespace picture {

// The picture's planes, rows packed one after another: ffmpeg's rawvideo layout.
inline std::string packed_bytes(const quillmark::media::video_data& picture) {
    const AVPixelFormat format = static_cast<AVPixelFormat>(picture.get_pixel_format());
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    if (!descriptor)
        throw std::runtime_error("unknown pixel format");
    int row_bytes[4] = {};
    av_image_fill_linesizes(row_bytes, format, picture.get_width());
    std::string bytes;
    for (int plane = 0; plane < 4 && row_bytes[plane] > 0; ++plane) {
        const bool chroma = plane == 1 || plane == 2;
        const int shift = chroma ? descriptor->log2_chroma_h : 0;
        const int rows = (picture.get_height() + (1 << shift) - 1) >> shift;
        const uint8_t* row = picture.get_plane(plane);
        for (int y = 0; y < rows; ++y, row += picture.get_line_size(plane))
            bytes.append(reinterpret_cast<const char*>(row), row_bytes[plane]);
    }
    return bytes;
}

// Peak signal-to-noise ratio of two byte strings of one size, in dB; infinite
// when they are equal.
QM_SINGLE_THREADED_ARITHMETIC inline double psnr(const std::string& a, const std::string& b) {
    if (a.size() != b.size() || a.empty())
        throw std::runtime_error("psnr of pictures of different sizes");
    double squares = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double difference = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        squares += difference * difference;
    }
    if (squares == 0)
        return std::numeric_limits<double>::infinity();
    return 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / squares);
}

// ffprobe's container start and duration, in seconds.
struct container_times {
    double start = 0;
    double duration = 0;
};

inline container_times probe_times(const boost::filesystem::path& file) {
    std::istringstream text(probe_values("-show_entries format=start_time,duration", file));
    container_times times;
    text >> times.start >> times.duration;
    return times;
}

// The first key frame of the first video stream at or after `offset` seconds
// from the file's start, as an offset from the start; negative when none.
inline double key_frame_at_or_after(const boost::filesystem::path& file, double offset) {
    const container_times times = probe_times(file);
    std::istringstream lines(
        ffprobe_output("-select_streams v:0 -show_entries packet=pts_time,flags", "csv=p=0", file));
    double found = -1;
    for (std::string line; std::getline(lines, line);) {
        const size_t comma = line.find(',');
        if (comma == std::string::npos || line.find('K', comma) == std::string::npos)
            continue;
        const double at = std::stod(line.substr(0, comma)) - times.start;
        if (at >= offset - 1e-6 && (found < 0 || at < found))
            found = at;
    }
    return found;
}

// The offset from the file's start of the picture a thumbnail shows. A file
// longer than a second is sought to its middle, which lands on the first key
// frame at or after it; without one, reading starts over from the start.
inline double thumbnail_offset(const boost::filesystem::path& file) {
    const container_times times = probe_times(file);
    if (times.duration <= 1.0)
        return 0.0;
    const double key_frame = key_frame_at_or_after(file, (times.start + times.duration) / 2 - times.start);
    return key_frame < 0 ? 0.0 : key_frame;
}

// One picture of the n-th video stream at `offset` seconds, scaled and
// converted by ffmpeg, in rawvideo layout.
inline std::string ffmpeg_picture(const boost::filesystem::path& file, int video_stream, double offset, int width,
                                  int height, const std::string& pixel_format) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f", offset);
    return output_about("ffmpeg -nostdin -v error -ss " + std::string(seconds) + " -i " + quoted(file.string()) +
                            " -map 0:v:" + std::to_string(video_stream) + " -frames:v 1 -s " + std::to_string(width) +
                            "x" + std::to_string(height) + " -pix_fmt " + pixel_format + " -f rawvideo -",
                        file);
}

// The pictures a command writes in rawvideo layout, read one at a time: a
// file's pictures at once are hundreds of megabytes, copied over and over.
class picture_stream {
public:
    picture_stream(const std::string& command, size_t picture_bytes)
        : command_(command), picture_(picture_bytes, '\0'), pipe_(::popen(command.c_str(), "r")) {
        if (!pipe_)
            throw std::runtime_error("cannot run: " + command);
    }
    ~picture_stream() {
        if (pipe_)
            ::pclose(pipe_);
    }
    picture_stream(const picture_stream&) = delete;
    picture_stream& operator=(const picture_stream&) = delete;

    // The next whole picture, good until the next call; null after the last.
    const std::string* next() {
        if (std::fread(&picture_[0], 1, picture_.size(), pipe_) != picture_.size())
            return nullptr;
        return &picture_;
    }

    // Reads to the end; throws unless the command succeeded.
    void finish() {
        while (next()) {
        }
        const int status = ::pclose(pipe_);
        pipe_ = nullptr;
        if (status != 0)
            throw std::runtime_error("failed: " + command_);
    }

private:
    std::string command_;
    std::string picture_;
    FILE* pipe_;
};

// Raw video cut into its pictures of `picture_bytes` each; a last part
// picture is left out.
inline std::vector<std::string> split_pictures(const std::string& raw, size_t picture_bytes) {
    std::vector<std::string> pictures;
    for (size_t at = 0; at + picture_bytes <= raw.size(); at += picture_bytes)
        pictures.push_back(raw.substr(at, picture_bytes));
    return pictures;
}

}  // namespace picture
}  // namespace qmtest
