// qm_track IN --chunk MS [--out-rate R]
//
// Reads the first audio stream of IN through an audio track in chunks of MS
// milliseconds, converted to R Hz when --out-rate is given, and prints one
// line per chunk and a last line with the totals:
//
//   chunk    samples=N position=P duration=D
//   total    samples=N chunks=K rate=R
//
// N counts samples per channel; P and D are milliseconds.
// Exit status: 0, 1 for bad arguments, 2 when reading fails (the error goes
// to standard error).

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <boost/exception/diagnostic_information.hpp>

#include "media/audio_track_file.h"

using namespace quillmark;
using namespace quillmark::media;

namespace {

int usage() {
    std::cerr << "usage: qm_track IN --chunk MS [--out-rate R]\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    const std::string path = argv[1];
    double chunk = 0;
    int out_rate = 0;
    for (int i = 2; i < argc; i += 2) {
        if (i + 1 >= argc)
            return usage();
        const std::string option = argv[i];
        char* end = nullptr;
        if (option == "--chunk") {
            chunk = std::strtod(argv[i + 1], &end);
            if (*end || chunk <= 0)
                return usage();
        } else if (option == "--out-rate") {
            out_rate = static_cast<int>(std::strtol(argv[i + 1], &end, 10));
            if (*end || out_rate <= 0)
                return usage();
        } else {
            return usage();
        }
    }
    if (chunk <= 0)
        return usage();

    try {
        audio_track_ptr track(new audio_track_file(path, nullptr, false));
        if (out_rate) {
            const audio_format_ptr own = track->get_audio_format();
            const audio_format_ptr wanted = audio_format::create(out_rate, own->get_sample_format(),
                                                                 own->get_channels_count(), own->get_channel_layout());
            track.reset(new audio_track_file(path, wanted.get(), false));
        }
        long long total = 0, chunks = 0;
        char line[160];
        while (audio_data_timed_ptr block = track->read_audio(chunk)) {
            std::snprintf(line, sizeof line, "chunk\tsamples=%d\tposition=%.3f\tduration=%.3f\n",
                          block->data->get_samples_count(), block->position, block->duration);
            std::cout << line;
            total += block->data->get_samples_count();
            ++chunks;
        }
        std::cout << "total\tsamples=" << total << "\tchunks=" << chunks
                  << "\trate=" << track->get_audio_format()->get_sample_rate() << "\n";
        return 0;
    } catch (...) {
        std::cerr << "qm_track: " << boost::current_exception_diagnostic_information() << "\n";
        return 2;
    }
}
