/*
 * Counts the video and audio streams once, when the description is made. The container description
 * is looked up on each call through the weakly held handle, and is null when the handle, its
 * splitter or its file info is gone.
 */
#include "media/media_file_info.h"

namespace quillmark {
namespace media {

media_file_info::Impl::Impl(const media_handle_ptr& handle) : handle(handle) {
    // A missing handle, splitter or file info leaves both counts at zero.
    if (!handle)
        return;
    const media_splitter_ptr splitter = handle->get_media_splitter();
    if (!splitter)
        return;
    const file_info_general_ptr file_info = splitter->get_file_info();
    if (!file_info)
        return;
    const unsigned count = file_info->get_streams_count();
    for (unsigned i = 0; i < count; ++i) {
        const decoder_info_ptr decoder = splitter->get_stream_info(i)->get_decoder_info();
        // A stream without decoder info counts as unknown and adds to neither count.
        const int type = decoder ? decoder->get_codec_type() : DT_MEDIA_TYPE_UNKNOWN;
        if (type == DT_MEDIA_TYPE_VIDEO)
            ++video_streams;
        else if (type == DT_MEDIA_TYPE_AUDIO)
            ++audio_streams;
    }
}

media_file_info::~media_file_info() {
    delete impl_;
    impl_ = nullptr;
}

file_info_general_ptr media_file_info::get_file_info() const {
    const media_handle_ptr handle = impl_->handle.lock();
    if (!handle)
        return file_info_general_ptr();
    const media_splitter_ptr splitter = handle->get_media_splitter();
    return splitter ? splitter->get_file_info() : file_info_general_ptr();
}

}  // namespace media
}  // namespace quillmark
