#pragma once
// Helpers of the demuxer, description and probe tests: a file's bytes as a
// byte source.

#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "media/buffer_input_stream.h"
#include "media_test_support.h"

namespace qmtest {
namespace demux {

inline boost::shared_ptr<std::vector<unsigned char>> file_bytes(const boost::filesystem::path& path) {
    const std::string text = read_file(path);
    return boost::make_shared<std::vector<unsigned char>>(text.begin(), text.end());
}

inline boost::shared_ptr<quillmark::media::BufferInputStream> byte_source(const boost::filesystem::path& path) {
    return boost::make_shared<quillmark::media::BufferInputStream>(file_bytes(path));
}

}  // namespace demux
}  // namespace qmtest
