#pragma once
// The FFmpeg demuxer behind media_splitter.

#include <string>
#include <vector>

#include "ffmpeg/av_input_routines.h"
#include "media/media_splitter.h"

namespace quillmark {
namespace media {

class av_media_splitter_impl : public media_splitter::Impl {
public:
    // Open and probe the input; see media_splitter_creator for what they throw.
    explicit av_media_splitter_impl(const char* path);
    explicit av_media_splitter_impl(InputStreamPtr stream);
    // An unknown format name leaves the format to probing.
    av_media_splitter_impl(InputStreamPtr stream, const std::string& format);
    // Takes an opened context as it is, without probing it.
    explicit av_media_splitter_impl(AVFormatContextPtr context);
    ~av_media_splitter_impl() override;

    media_packet_ptr read_packet() override;
    void seek(dt_ts_t timestamp) override;
    file_info_general_ptr get_file_info() const override;
    stream_info_ptr get_stream_info(unsigned index) const override;
    bool is_eof() const override;
    void read_only(unsigned index) override;

private:
    void describe();

    AVFormatContextPtr context_;
    file_info_general_ptr file_info_;
    bool eof_ = false;
    // One entry per stream present at open; streams that appear later have none.
    std::vector<dt_media_type_t> stream_types_;
    std::vector<dt_rational_t> stream_time_bases_;
    std::vector<dt_rational_t> stream_frame_rates_;
};

}  // namespace media
}  // namespace quillmark
