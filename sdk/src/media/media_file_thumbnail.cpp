// Thumbnails of opened media files.

#include <cstdint>

#include <boost/pointer_cast.hpp>
#include <boost/thread/thread.hpp>

#include "core/dt_log.h"
#include "core/signal_stack.h"
#include "media/decoder_info.h"
#include "media/errors.h"
#include "media/media_file.h"
#include "media/picture_convert.h"
#include "media/video_decoder_creator.h"

namespace quillmark {
namespace media {

namespace {

const int bicubic = 4;

void log_error(const char* text) { dt_log_record(dt_log_error) << text; }

void log_thumbnail_error(const char* what) {
    dt_log_record(dt_log_error) << "[ERROR][media_file::receive_thumbnail] " << what;
}

struct chosen_stream {
    int index = -1;
    video_decoder_info_ptr info;
};

// `stream` counts among the video streams only; -1 takes the first.
bool choose_stream(const media_splitter& splitter, unsigned streams_count, int stream, chosen_stream& chosen) {
    int videos_seen = 0;
    for (unsigned i = 0; i < streams_count; ++i) {
        const stream_info_ptr info = splitter.get_stream_info(i);
        const decoder_info_ptr decoder = info ? info->get_decoder_info() : decoder_info_ptr();
        if (!decoder || decoder->get_codec_type() != DT_MEDIA_TYPE_VIDEO)
            continue;
        if (stream == -1 || stream == videos_seen) {
            chosen.index = static_cast<int>(i);
            chosen.info = boost::dynamic_pointer_cast<video_decoder_info>(decoder);
            return true;
        }
        ++videos_seen;
    }
    return false;
}

// Files longer than a second are sought to their middle. A seek finds the key
// frame at or after its target; when there is none, FFmpeg's fallback search
// may have read to the end, so reading starts over from the start.
void seek_to_middle(media_splitter& splitter, const file_info_general& file) {
    const int64_t duration = file.get_duration();
    const int64_t start = file.get_start_time();
    const dt_rational_t time_base = file.get_time_base();
    if (time_base.den <= 0 || duration < 0 || start < 0)
        return;
    if (static_cast<double>(time_base.num) / time_base.den * static_cast<double>(duration) <= 1.0)
        return;
    try {
        splitter.seek((start + duration) / 2);
    } catch (const errors::dt_error&) {
        try {
            splitter.seek(start);
        } catch (const errors::dt_error&) {
        }
    }
}

struct target_size {
    int width = 0;
    int height = 0;
};

// The picture's size scaled to the request: a side given as 0 follows the
// other's scale (truncated); both given set both, whatever the aspect ratio.
// A request that is not positive where it counts keeps the picture's size.
target_size scaled_size(int picture_width, int picture_height, int width, int height) {
    target_size size;
    size.width = picture_width;
    size.height = picture_height;
    if (width == 0 && height > 0) {
        size.width = static_cast<int>(static_cast<int64_t>(picture_width) * height / picture_height);
        size.height = height;
    } else if (height == 0 && width > 0) {
        size.width = width;
        size.height = static_cast<int>(static_cast<int64_t>(picture_height) * width / picture_width);
    } else if (width > 0 && height > 0) {
        size.width = width;
        size.height = height;
    }
    return size;
}

void call_back(const media_file::thumbnail_callback& callback, media_file::OpenResult result,
               const video_data_ptr& picture) {
    // The callback is the caller's code and gets exactly one call: what it
    // throws can only be logged here.
    try {
        callback(result, picture);
    } catch (const errors::dt_error&) {
        log_error("[ERROR][do_get_thumbnail] internal exception");
    } catch (...) {
        log_error("[ERROR][do_get_thumbnail] unexpected exception");
    }
}

void do_get_thumbnail(const media_handle_ptr& handle, const media_file::thumbnail_callback& callback, int stream,
                      dt_pixel_format_t format, int width, int height) {
    ensure_alternate_signal_stack();
    if (!callback)
        return;
    video_data_ptr picture;
    if (!handle || !handle->get_media_splitter()) {
        log_error("[ERROR][do_get_thumbnail] invalid media handle");
    } else {
        try {
            picture = media_file::receive_thumbnail(handle, stream, format, width, height);
        } catch (const errors::dt_error&) {
            log_error("[ERROR][do_get_thumbnail] internal exception");
        } catch (...) {
            log_error("[ERROR][do_get_thumbnail] unexpected exception");
        }
    }
    call_back(callback, picture ? media_file::Success : media_file::Failure, picture);
}

}  // namespace

video_data_ptr media_file::receive_thumbnail(boost::shared_ptr<media_handle> handle, int stream,
                                             dt_pixel_format_t format, int width, int height) {
    const media_splitter_ptr splitter = handle ? handle->get_media_splitter() : media_splitter_ptr();
    if (!splitter)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());

    // No format and no size: the decoded picture as it is. A format without a
    // size converts the pixel format at the picture's own size.
    const bool unconverted = format == DT_PIX_FMT_NONE && width == 0 && height == 0;

    const file_info_general_ptr file = splitter->get_file_info();
    chosen_stream chosen;
    if (!file || !choose_stream(*splitter, file->get_streams_count(), stream, chosen)) {
        log_thumbnail_error("could't find video stream");
        return video_data_ptr();
    }
    if (!chosen.info) {
        log_thumbnail_error("internal error");
        return video_data_ptr();
    }
    // No usable video, rather than a picture that cannot decode: the file's
    // sound still converts, without a cover.
    if (static_cast<long long>(chosen.info->get_width()) * chosen.info->get_height() > max_decoded_pixels) {
        log_thumbnail_error("picture too large");
        return video_data_ptr();
    }
    const video_decoder_ptr decoder = video_decoder_creator::create(chosen.info.get());
    if (!decoder) {
        log_thumbnail_error("internal error");
        return video_data_ptr();
    }

    seek_to_middle(*splitter, *file);

    bool end_of_input = false;
    for (;;) {
        video_data_ptr picture;
        if (!end_of_input) {
            const media_packet_ptr packet = splitter->read_packet();
            if (!packet) {
                end_of_input = true;
                continue;
            }
            if (packet->get_stream_index() != chosen.index)
                continue;
            picture = decoder->decode(packet);
            if (!picture)
                continue;
        } else {
            // The codec may still hold pictures back for reordering.
            picture = decoder->decode(media_packet_ptr());
            if (!picture) {
                log_thumbnail_error("unexpected end of file");
                return video_data_ptr();
            }
        }

        const int picture_width = picture->get_width();
        const int picture_height = picture->get_height();
        if (picture_width == 0 || picture_height == 0) {
            log_thumbnail_error("invalid video data size");
            return video_data_ptr();
        }
        if (!picture->get_data()) {
            if (end_of_input || splitter->is_eof()) {
                log_thumbnail_error("internal error");
                return video_data_ptr();
            }
            continue;
        }
        if (unconverted)
            return picture;

        const target_size size = scaled_size(picture_width, picture_height, width, height);
        if (size.width <= 0 || size.height <= 0) {
            log_thumbnail_error("invalid thumbnail size");
            return video_data_ptr();
        }
        const picture_convert_ptr converter =
            picture_convert_creator::create(picture_width, picture_height, picture->get_pixel_format(), size.width,
                                            size.height, format, bicubic);
        const video_data_ptr converted = converter->convert(picture);
        if (!converted) {
            log_thumbnail_error("invalid converted frame");
            return video_data_ptr();
        }
        return converted;
    }
}

void media_file::receive_thumbnail_async(boost::shared_ptr<media_handle> handle, thumbnail_callback callback,
                                         int stream, dt_pixel_format_t format, int width, int height) {
    boost::thread(&do_get_thumbnail, std::move(handle), std::move(callback), stream, format, width, height).detach();
}

}  // namespace media
}  // namespace quillmark
