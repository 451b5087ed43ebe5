#pragma once
// A muxer that appends the bytes of every packet it is given to one file, with
// no header or trailer of its own: fed one PPM encoder packet, it writes a
// .ppm file. Made by media_muxer_creator for "quillmark/ppm".

#include <string>

#include "media/media_muxer.h"

namespace quillmark {
namespace media {

class raw_file : public media_muxer {
public:
    // Opens `path` for writing, making missing parent folders and emptying an
    // existing file. Throws media_muxer::error_create_file when it cannot.
    explicit raw_file(const std::string& path);
    explicit raw_file(const char* path);
    ~raw_file() override;

    // set_options and set_metadata throw errors::not_implemented; open() does
    // nothing. write_packet throws error_write_packet when the bytes do not
    // all reach the file (a full disk) and errors::unexpected after close().
};

}  // namespace media
}  // namespace quillmark
