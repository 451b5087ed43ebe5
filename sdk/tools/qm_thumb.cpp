// qm_thumb IN OUT.ppm [--width W]
//
// Writes the thumbnail the media library takes from IN (the first video
// stream, from the middle of a file longer than a second) to OUT.ppm as a
// binary PPM (P6) in RGB24, W pixels wide (160 unless given), its height
// following the aspect ratio.
//
// Exit status: 0, 1 for bad arguments, 2 when IN gives no thumbnail or OUT
// cannot be written (the reason goes to standard error; the library's own
// line goes to its stream log on standard output).

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include <boost/exception/diagnostic_information.hpp>

#include "media/media_file.h"

using namespace quillmark::media;

namespace {

const char usage[] = "usage: qm_thumb IN OUT.ppm [--width W]\n";

bool parse_width(const char* text, int& width) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value <= 0 || value > 65535)
        return false;
    width = static_cast<int>(value);
    return true;
}

bool write_ppm(const std::string& path, const video_data& picture) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P6\n" << picture.get_width() << " " << picture.get_height() << "\n255\n";
    const uint8_t* row = picture.get_plane(0);
    const std::streamsize row_bytes = static_cast<std::streamsize>(picture.get_width()) * 3;
    for (int y = 0; y < picture.get_height(); ++y, row += picture.get_line_size(0))
        out.write(reinterpret_cast<const char*>(row), row_bytes);
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const char* input = nullptr;
    const char* output = nullptr;
    int width = 160;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--width") == 0) {
            if (++i == argc || !parse_width(argv[i], width)) {
                std::cerr << usage;
                return 1;
            }
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << usage;
            return 0;
        } else if (!input) {
            input = argv[i];
        } else if (!output) {
            output = argv[i];
        } else {
            std::cerr << usage;
            return 1;
        }
    }
    if (!input || !output) {
        std::cerr << usage;
        return 1;
    }

    video_data_ptr picture;
    try {
        picture = media_file::receive_thumbnail(media_file::open(input), -1, DT_PIX_FMT_RGB24, width, 0);
    } catch (...) {
        std::cout.flush();
        std::cerr << "qm_thumb: " << input << ": " << boost::current_exception_diagnostic_information();
        return 2;
    }
    std::cout.flush();
    if (!picture) {
        std::cerr << "qm_thumb: " << input << ": no thumbnail\n";
        return 2;
    }
    if (!write_ppm(output, *picture)) {
        std::cerr << "qm_thumb: cannot write " << output << "\n";
        return 2;
    }
    return 0;
}
