// qm_preview IN [--seek MS] [--blocks N]
//
// Pulls IN through a preview source as a player does: sound in blocks of N
// milliseconds (100 when not given), after each block the pictures up to the
// end of that block, and every picture left once the sound is over. With
// --seek the source is first sought to MS milliseconds. Prints what the file
// offers, one line per block and per picture, and the totals:
//
//   source   audio_duration=D  video_duration=D  video_format=WxH  frame_rate=F
//   audio    samples=N  position=P  duration=D
//   video    width=W  height=H  position=P  duration=D
//   total    samples=N  blocks=K  pictures=M
//
// A side the file lacks is left out of the source line. N counts samples per
// channel (44100 Hz, 16-bit stereo); P and D are milliseconds.
// Exit status: 0, 1 for bad arguments, 2 when opening or reading fails (the
// error goes to standard error).

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <boost/exception/diagnostic_information.hpp>

#include "media/av_source_creator.h"

using namespace quillmark;
using namespace quillmark::media;

namespace {

int usage() {
    std::cerr << "usage: qm_preview IN [--seek MS] [--blocks N]\n";
    return 1;
}

void print_picture(const media_data_timed<video_data>& picture) {
    char line[160];
    std::snprintf(line, sizeof line, "video\twidth=%d\theight=%d\tposition=%.3f\tduration=%.3f\n",
                  picture.data->get_width(), picture.data->get_height(), picture.position, picture.duration);
    std::cout << line;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    const std::string path = argv[1];
    double seek = -1;
    double block = 100;
    for (int i = 2; i < argc; i += 2) {
        if (i + 1 >= argc)
            return usage();
        const std::string option = argv[i];
        char* end = nullptr;
        const double value = std::strtod(argv[i + 1], &end);
        if (*end || end == argv[i + 1])
            return usage();
        if (option == "--seek" && value >= 0)
            seek = value;
        else if (option == "--blocks" && value > 0)
            block = value;
        else
            return usage();
    }

    try {
        const av_source_ptr source = av_source_creator::create(path.c_str());
        audio_source* audio = source->audio();
        video_source* video = source->video();
        char line[200];
        std::cout << "source";
        if (audio) {
            std::snprintf(line, sizeof line, "\taudio_duration=%.3f", audio->get_duration());
            std::cout << line;
        }
        if (video) {
            std::snprintf(line, sizeof line, "\tvideo_duration=%.3f\tvideo_format=%dx%d\tframe_rate=%.3f",
                          video->get_duration(), video->get_video_format()->get_width(),
                          video->get_video_format()->get_height(), video->get_frame_rate());
            std::cout << line;
        }
        std::cout << "\n";
        if (seek >= 0)
            source->seek(seek);

        long long samples = 0, blocks = 0, pictures = 0;
        bool sound_left = audio != nullptr;
        bool pictures_left = video != nullptr;
        while (sound_left || pictures_left) {
            double sound_end = 0;
            if (sound_left) {
                const auto sound = audio->read_audio(block);
                if (sound) {
                    std::snprintf(line, sizeof line, "audio\tsamples=%d\tposition=%.3f\tduration=%.3f\n",
                                  sound->data->get_samples_count(), sound->position, sound->duration);
                    std::cout << line;
                    samples += sound->data->get_samples_count();
                    ++blocks;
                    sound_end = sound->position + sound->duration;
                } else {
                    sound_left = false;
                }
            }
            while (pictures_left) {
                const auto picture = video->read_video();
                if (!picture) {
                    pictures_left = false;
                    break;
                }
                print_picture(*picture);
                ++pictures;
                if (sound_left && picture->position + picture->duration >= sound_end)
                    break;
            }
        }
        std::cout << "total\tsamples=" << samples << "\tblocks=" << blocks << "\tpictures=" << pictures << "\n";
        return 0;
    } catch (...) {
        std::cerr << "qm_preview: " << boost::current_exception_diagnostic_information() << "\n";
        return 2;
    }
}
