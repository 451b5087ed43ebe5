// qm_decode IN OUT.raw [--rate R] [--fmt NAME] [--channels N]
//
// Decodes the first audio stream of IN to the end, codec delay included, and
// writes its samples to OUT.raw. Without options the samples keep the
// decoder's format; --rate, --fmt (U8, S16, S32, FLT, DBL or a planar name
// ending in P) and --channels convert them. Planar output is written block by
// block, each block's planes one after another.
//
// Prints one line: "samples=N rate=R channels=C format=NAME" (N per channel).
// Exit status: 0, 1 for bad arguments, 2 when decoding fails (the error goes
// to standard error).

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include <boost/exception/diagnostic_information.hpp>

#include "media/audio_convert_utils.h"
#include "media/audio_decoder.h"
#include "media/media_splitter_creator.h"

using namespace quillmark;
using namespace quillmark::media;

namespace {

int usage() {
    std::cerr << "usage: qm_decode IN OUT.raw [--rate R] [--fmt NAME] [--channels N]\n";
    return 1;
}

bool parse_int(const char* text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (!*text || *end || parsed <= 0 || parsed > 1000000)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

class writer {
public:
    explicit writer(const std::string& path) : out_(path, std::ios::binary) {}
    bool good() const { return static_cast<bool>(out_); }
    void write(const audio_data& block) {
        out_.write(reinterpret_cast<const char*>(block.get_raw_data()), block.get_raw_size());
        samples_ += block.get_samples_count();
    }
    long long samples() const { return samples_; }

private:
    std::ofstream out_;
    long long samples_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return usage();
    const std::string in_path = argv[1], out_path = argv[2];
    int rate = 0, channels = 0;
    dt_sample_format_t format = DT_SAMPLE_FMT_NONE;
    for (int i = 3; i < argc; i += 2) {
        if (i + 1 >= argc)
            return usage();
        const std::string option = argv[i];
        if (option == "--rate") {
            if (!parse_int(argv[i + 1], rate))
                return usage();
        } else if (option == "--channels") {
            if (!parse_int(argv[i + 1], channels))
                return usage();
        } else if (option == "--fmt") {
            format = audio_sample_format(argv[i + 1]);
            if (format == DT_SAMPLE_FMT_NONE)
                return usage();
        } else {
            return usage();
        }
    }

    try {
        media_splitter_ptr splitter = media_splitter_creator::create(in_path.c_str());
        const unsigned streams = splitter->get_file_info()->get_streams_count();
        int index = -1;
        decoder_info_ptr info;
        for (unsigned i = 0; i < streams && index < 0; ++i) {
            info = splitter->get_stream_info(i)->get_decoder_info();
            if (info && info->get_codec_type() == DT_MEDIA_TYPE_AUDIO)
                index = static_cast<int>(i);
        }
        if (index < 0) {
            std::cerr << "qm_decode: no audio stream in " << in_path << "\n";
            return 2;
        }
        audio_decoder_ptr decoder = audio_decoder::create(dynamic_cast<const audio_decoder_info*>(info.get()));
        if (!decoder) {
            std::cerr << "qm_decode: no decoder for the audio stream\n";
            return 2;
        }
        const audio_format_ptr in_format = decoder->get_output_format();
        const bool new_layout = channels > 0 && channels != in_format->get_channels_count();
        const audio_format_ptr out_format = audio_format::create(
            rate ? rate : in_format->get_sample_rate(),
            format != DT_SAMPLE_FMT_NONE ? format : in_format->get_sample_format(),
            channels ? channels : in_format->get_channels_count(), new_layout ? 0 : in_format->get_channel_layout());
        audio_convert_ptr converter = audio_convert_utils::create_resample_convert(out_format.get(), in_format.get());

        writer out(out_path);
        if (!out.good()) {
            std::cerr << "qm_decode: cannot write " << out_path << "\n";
            return 2;
        }
        auto pass_on = [&](const audio_data_ptr& block) {
            if (block->get_samples_count() > 0)
                out.write(*converter->convert(block.get()));
        };
        while (media_packet_ptr packet = splitter->read_packet())
            if (packet->get_stream_index() == index)
                pass_on(decoder->decode(packet));
        pass_on(decoder->drain());
        converter->flush();
        out.write(*converter->pop_front(converter->get_samples_count()));

        std::cout << "samples=" << out.samples() << " rate=" << out_format->get_sample_rate()
                  << " channels=" << out_format->get_channels_count()
                  << " format=" << audio_sample_format(out_format->get_sample_format()) << "\n";
        return 0;
    } catch (...) {
        std::cerr << "qm_decode: " << boost::current_exception_diagnostic_information() << "\n";
        return 2;
    }
}
