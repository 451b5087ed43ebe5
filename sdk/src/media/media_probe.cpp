#include "media/media_probe.h"

#include "media/decoder_info.h"
#include "media/file_info_general.h"
#include "media/media_splitter_creator.h"
#include "media/stream_info.h"

namespace quillmark {
namespace media {

void probe_media(const std::string& input, MediaInfo& info) {
    const media_splitter_ptr splitter = media_splitter_creator::create(input.c_str());
    const file_info_general_ptr file = splitter->get_file_info();
    info.streams_count = file->get_streams_count();
    info.format_name = file->get_format_name();

    for (unsigned i = 0; i < info.streams_count; ++i) {
        const stream_info_ptr stream = splitter->get_stream_info(i);
        const decoder_info_ptr decoder = stream ? stream->get_decoder_info() : decoder_info_ptr();
        if (!decoder || decoder->get_codec_type() != DT_MEDIA_TYPE_AUDIO)
            continue;
        info.codec_id = decoder->get_codec_id();
        info.bitrate = decoder->get_bit_rate();
        break;
    }

    // Containers without per-stream rates (Matroska, Ogg) report 0 or a guess;
    // with a single stream the file's rate is that stream's.
    if ((info.bitrate < 48000 || info.bitrate > 1000000) && info.streams_count == 1)
        info.bitrate = file->get_bit_rate();
    info.has_bitrate = info.bitrate > 0;
}

}  // namespace media
}  // namespace quillmark
