// qm_encode IN OUT --codec NAME --format NAME [--bitrate B]
// qm_encode --encoders
//
// Decodes the first audio stream of IN and encodes it with the FFmpeg audio
// encoder NAME (libmp3lame, aac, vorbis, ...) at B bit/s into OUT, written by
// the FFmpeg muxer NAME (mp3, ogg, ipod, ...). The encoder is flushed at the
// end, so OUT holds every sample of IN. Prints one line:
//
//   encoded  codec=C rate=R channels=N packets=P
//
// --encoders prints the registered encoders, one "family name" per line.
// Exit status: 0, 1 for bad arguments, 2 when encoding fails (the error goes
// to standard error).

#include <iostream>
#include <string>
#include <vector>

#include <boost/exception/diagnostic_information.hpp>

#include "media/audio_encoder_creator.h"
#include "media/audio_encoder_queue.h"
#include "media/audio_track_file.h"
#include "media/media_muxer_creator.h"
#include "media/video_encoder_queue.h"

using namespace quillmark;
using namespace quillmark::media;

namespace {

int usage() {
    std::cerr << "usage: qm_encode IN OUT --codec NAME --format NAME [--bitrate B]\n"
                 "       qm_encode --encoders\n";
    return 1;
}

int list_encoders() {
    for (const std::string& name : audio_encoder_factory::get()->names())
        std::cout << "audio " << name << "\n";
    for (const std::string& name : video_encoder_factory::get()->names())
        std::cout << "video " << name << "\n";
    return 0;
}

int write_packets(audio_encoder_queue& encoder, media_muxer& muxer) {
    int count = 0;
    while (media_packet_ptr packet = encoder.receive_packet()) {
        muxer.write_packet(packet, 0);
        ++count;
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--encoders")
        return list_encoders();
    if (argc < 3)
        return usage();
    const std::string input = argv[1];
    const std::string output = argv[2];
    std::string codec, format, bitrate;
    for (int i = 3; i < argc; i += 2) {
        if (i + 1 >= argc)
            return usage();
        const std::string option = argv[i];
        if (option == "--codec")
            codec = argv[i + 1];
        else if (option == "--format")
            format = argv[i + 1];
        else if (option == "--bitrate")
            bitrate = argv[i + 1];
        else
            return usage();
    }
    if (codec.empty() || format.empty())
        return usage();

    try {
        audio_track_file source(input, nullptr, false);
        media_settings_ptr settings = media_settings::create()->set_param("audio-codec", codec);
        if (!bitrate.empty())
            settings->set_param("audio-bitrate", bitrate);
        const audio_encoder_queue_ptr encoder =
            audio_encoder_creator::create("quillmark/ffmpeg", source.get_audio_format().get(), settings);
        if (!encoder) {
            std::cerr << "qm_encode: no audio encoder \"ffmpeg\"\n";
            return 2;
        }
        const media_muxer_ptr muxer =
            media_muxer_creator::create("ffmpeg/" + format, output, {encoder->get_private_data()});
        encoder->open();
        muxer->open();

        int packets = 0;
        while (boost::shared_ptr<media_data_timed<audio_data>> chunk = source.read_audio(1000.0)) {
            encoder->send_audio(chunk.get());
            packets += write_packets(*encoder, *muxer);
        }
        encoder->flush();
        packets += write_packets(*encoder, *muxer);
        muxer->close();

        const audio_format_ptr encoded = encoder->get_audio_format();
        std::cout << "encoded\tcodec=" << codec << "\trate=" << encoded->get_sample_rate()
                  << "\tchannels=" << encoded->get_channels_count() << "\tpackets=" << packets << "\n";
        return 0;
    } catch (...) {
        std::cerr << "qm_encode: " << boost::current_exception_diagnostic_information() << "\n";
        return 2;
    }
}
