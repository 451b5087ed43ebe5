// qm_probe FILE [--packets]
//
// Prints what the media library sees in FILE: one "format" line, one "stream"
// line per stream and, with --packets, one "packet" line per packet in reading
// order. Each line is its kind followed by tab-separated key=value fields, in
// this order:
//
//   format  name long_name duration start_time bit_rate streams
//   stream  index type codec_id time_base start duration frame_rate
//           avg_frame_rate sample_rate channels sample_format width height bit_rate
//   packet  stream pts dts duration size flags md5
//
// Times: the format's in microseconds, a stream's and its packets' in the
// stream's time base (num/den); an unknown time prints as N/A. type, codec_id
// and sample_format are the library's numbers (FFmpeg's); fields a stream's
// kind lacks print 0 (sample_format -1). flags is FFmpeg's packet flag word
// (1 = key frame); md5 is the payload's digest in lower-case hex.
//
// Exit status: 0, 1 for bad arguments, 2 when the file cannot be opened or
// read (the error goes to standard error).

#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>

#include <boost/exception/diagnostic_information.hpp>
#include <boost/pointer_cast.hpp>

#include "core/md5.h"
#include "media/decoder_info.h"
#include "media/media_splitter_creator.h"

using namespace quillmark;
using namespace quillmark::media;

namespace {

const int64_t unknown_time = std::numeric_limits<int64_t>::min();

std::string time_text(int64_t value) {
    return value == unknown_time ? "N/A" : std::to_string(value);
}

std::string rational_text(dt_rational_t value) {
    return std::to_string(value.num) + "/" + std::to_string(value.den);
}

std::string md5_text(const uint8_t* data, int size) {
    md5_state_t state;
    md5_init(&state);
    if (data && size > 0)
        md5_append(&state, data, size);
    md5_byte_t digest[16];
    md5_finish(&state, digest);
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (md5_byte_t byte : digest) {
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

void print_format(const file_info_general& info) {
    std::cout << "format\tname=" << info.get_format_name() << "\tlong_name=" << info.get_format_long_name()
              << "\tduration=" << time_text(info.get_duration()) << "\tstart_time=" << time_text(info.get_start_time())
              << "\tbit_rate=" << info.get_bit_rate() << "\tstreams=" << info.get_streams_count() << "\n";
}

void print_stream(const stream_info& info) {
    const decoder_info_ptr decoder = info.get_decoder_info();
    const audio_decoder_info_ptr audio = boost::dynamic_pointer_cast<audio_decoder_info>(decoder);
    const video_decoder_info_ptr video = boost::dynamic_pointer_cast<video_decoder_info>(decoder);
    std::cout << "stream\tindex=" << info.get_index() << "\ttype=" << (decoder ? decoder->get_codec_type() : -1)
              << "\tcodec_id=" << (decoder ? static_cast<int>(decoder->get_codec_id()) : 0)
              << "\ttime_base=" << rational_text(info.get_time_base()) << "\tstart=" << time_text(info.get_start_time())
              << "\tduration=" << time_text(info.get_duration()) << "\tframe_rate=" << rational_text(info.get_frame_rate())
              << "\tavg_frame_rate=" << rational_text(info.get_avg_frame_rate())
              << "\tsample_rate=" << (audio ? audio->get_sample_rate() : 0)
              << "\tchannels=" << (audio ? audio->get_channels_count() : 0)
              << "\tsample_format=" << (audio ? static_cast<int>(audio->get_sample_format()) : -1)
              << "\twidth=" << (video ? video->get_width() : 0) << "\theight=" << (video ? video->get_height() : 0)
              << "\tbit_rate=" << (decoder ? decoder->get_bit_rate() : 0) << "\n";
}

void print_packet(const media_packet& packet) {
    std::cout << "packet\tstream=" << packet.get_stream_index() << "\tpts=" << time_text(packet.get_pts())
              << "\tdts=" << time_text(packet.get_dts()) << "\tduration=" << packet.get_duration()
              << "\tsize=" << packet.get_size() << "\tflags=" << packet.get_flags()
              << "\tmd5=" << md5_text(packet.get_data(), packet.get_size()) << "\n";
}

const char usage[] = "usage: qm_probe FILE [--packets]\n";

}  // namespace

int main(int argc, char** argv) {
    const char* path = nullptr;
    bool packets = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--packets") == 0) {
            packets = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << usage;
            return 0;
        } else if (!path) {
            path = argv[i];
        } else {
            std::cerr << usage;
            return 1;
        }
    }
    if (!path) {
        std::cerr << usage;
        return 1;
    }

    try {
        const media_splitter_ptr splitter = media_splitter_creator::create(path);
        const file_info_general_ptr format = splitter->get_file_info();
        print_format(*format);
        for (unsigned i = 0; i < format->get_streams_count(); ++i)
            print_stream(*splitter->get_stream_info(i));
        if (packets)
            while (const media_packet_ptr packet = splitter->read_packet())
                print_packet(*packet);
        std::cout.flush();
    } catch (...) {
        std::cout.flush();
        std::cerr << "qm_probe: " << path << ": " << boost::current_exception_diagnostic_information();
        return 2;
    }
    return 0;
}
