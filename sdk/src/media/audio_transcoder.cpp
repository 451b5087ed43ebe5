/*
 * Converts a media file's audio into a new audio file on the job's thread. transcode fills in the
 * encoder and muxer keys from a preset, opens the input as an audio track, and creates an audio
 * encoder and, when a cover is wanted and one can be made, an MJPEG cover encoder, both feeding
 * one muxer. It then reads the track in 1000 ms chunks, checks for a cancel or pause before each
 * chunk, reports progress, and writes audio packets to stream 0 and the cover to stream 1.
 * convert_impl wraps transcode so that any exception is logged and becomes Failed.
 */
#include "media/audio_transcoder.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/chrono/duration.hpp>
#include <boost/exception/diagnostic_information.hpp>
#include <boost/format.hpp>
#include <boost/make_shared.hpp>
#include <boost/thread/thread.hpp>

#include "core/log2.h"
#include "media/audio_encoder_creator.h"
#include "media/audio_track_file.h"
#include "media/conversion_preset.h"
#include "media/media_file.h"
#include "media/media_muxer_creator.h"
#include "media/picture_convert.h"
#include "media/reserved_output.h"
#include "media/video_encoder_creator.h"

namespace quillmark {
namespace media {

namespace {

const auto warning_level = boost::log::trivial::warning;
const std::string kDefaultAudioCodecFactory = "quillmark/ffmpeg";
const std::string kDefaultVideoCodecFactory = "quillmark/ffmpeg";
// Length of each read from the source; progress is reported once per chunk.
const double kChunkMs = 1000.0;
// Cover width in pixels; the height follows the picture's own aspect ratio, as worked out in
// scale_picture.
const int kCoverWidth = 320;
const int kBicubic = 4;
// Used only when a preset is set and the caller left audio-bitrate empty.
const int kDefaultAudioBitrate = 192000;
// Settings whose keys start with this are passed to the muxer's metadata with the key unchanged,
// prefix included.
const std::string kMetadataPrefix = "metadata:";

// False when the job is to stop. A pause holds the job's thread, sleeping in
// steps of 100 ms, until a resume or a cancel.
bool pass_check_point(Controller::Impl* control, const video_to_audio::StateCallback& callback) {
    // Without a controller the job can be neither paused nor cancelled.
    if (!control)
        return true;
    if (control->isCancel())
        return false;
    if (!control->isSetPause())
        return true;
    callback(video_to_audio::Paused, 0.0);
    for (;;) {
        boost::this_thread::sleep_for(boost::chrono::milliseconds(100));
        // Cancel is checked before resume in each 100 ms step, so a job both cancelled and resumed
        // stops.
        if (control->isCancel())
            return false;
        if (control->isSetResume())
            break;
    }
    callback(video_to_audio::Resumed, 1.0);
    return true;
}

// The encoder and muxer keys of the preset; what the caller set stays.
void write_preset_keys(media_settings& settings) {
    // Any preset other than OGG or M4A gets the MP3 codec and format.
    const conversion_preset_id preset = get_preset(settings.get_param("preset"));
    std::string codec = kCodecMP3;
    std::string format = kFormatMP3;
    if (preset == kPresetOGG) {
        codec = kCodecVORBIS;
        format = kFormatOGG;
    } else if (preset == kPresetM4A) {
        codec = kCodecAAC;
        format = kFormatM4A;
    }
    const bool mp3 = format == kFormatMP3;

    if (!settings.exist("audio-codec"))
        settings.set_param("audio-codec", codec);
    if (!settings.exist("media-format"))
        settings.set_param("media-format", "ffmpeg/" + format);
    // Only the MP3 muxer stores a cover.
    settings.set_param("embed-cover", mp3 && settings.get_param_or<bool>("embed-cover", false) ? "1" : "0");
    // An empty bitrate counts as unset here, while the codec and format keys count as set whenever
    // they exist.
    if (settings.get_param("audio-bitrate").empty())
        settings.set_param("audio-bitrate", kDefaultAudioBitrate);
}

// The caller's picture scaled to the cover's width; null when it cannot be.
video_data_ptr scale_picture(const video_data_ptr& picture) {
    const int width = picture->get_width();
    const int height = picture->get_height();
    if (width <= 0 || height <= 0)
        return video_data_ptr();
    // Example: a 1280x720 picture gives factor 4.0 and height trunc(720 / 4) = 180; a 6400x10
    // picture gives factor 20 and height 0, which is refused below.
    const double factor = width / static_cast<double>(kCoverWidth);
    const double scaled_height = std::trunc(height / factor);
    if (scaled_height < 1.0 || scaled_height > 65536.0)
        return video_data_ptr();
    try {
        const picture_convert_ptr converter =
            picture_convert_creator::create(width, height, picture->get_pixel_format(), kCoverWidth,
                                            static_cast<int>(scaled_height), DT_PIX_FMT_YUVJ420P, kBicubic);
        // The converter's results share its one target picture.
        const video_data_ptr scaled = converter->convert(picture);
        // The copy keeps the cover apart from the converter, which is released on return.
        return scaled ? scaled->duplicate() : video_data_ptr();
    } catch (...) {
        return video_data_ptr();
    }
}

// The caller's picture, else a thumbnail of the input's first video stream;
// null for an input without video.
video_data_ptr make_cover(const video_data_ptr& picture, const std::string& input) {
    if (picture)
        if (video_data_ptr cover = scale_picture(picture))
            return cover;
    // Also reached when the caller's picture could not be scaled.
    return media_file::receive_thumbnail(media_file::open(input), -1, DT_PIX_FMT_YUVJ420P, kCoverWidth, 0);
}

// Builds an encoder for a single still picture, sized from the cover itself and in the YUVJ420P
// pixel format that make_cover produces.
video_encoder_queue_ptr make_cover_encoder(const video_data& cover) {
    const media_settings_ptr settings = media_settings::create();
    settings->set_param("video-codec", "mjpeg");
    settings->set_param("video-pixfmt", "PIX_FMT_YUVJ420P");
    settings->set_param("width", cover.get_width());
    settings->set_param("height", cover.get_height());
    settings->set_param("video-frame-rate", 1.0);
    return video_encoder_creator::create(kDefaultVideoCodecFactory, settings);
}

// Builds a new set holding only the metadata keys, so none of the encoder or muxer keys reach the
// muxer as metadata.
media_settings_ptr metadata_of(const media_settings& settings) {
    const media_settings_ptr metadata = media_settings::create();
    for (const media_settings::value_type& parameter : settings)
        if (boost::algorithm::starts_with(parameter.first, kMetadataPrefix))
            metadata->set_param(parameter.first, parameter.second);
    return metadata;
}

// Moves every packet the encoder has ready into the muxer under `stream`, stopping at the first
// null packet, so it must follow each send and the final flush.
template <class Encoder>
void write_packets(Encoder& encoder, media_muxer& muxer, int stream) {
    while (const media_packet_ptr packet = encoder.receive_packet())
        muxer.write_packet(packet, stream);
}

// The order of steps matters: settings are completed before the encoder is created from them, the
// encoders are opened before the muxer, and the muxer's options and metadata are set before it
// opens.
video_to_audio::State transcode(const boost::shared_ptr<Controller::Impl>& control, const MediaInfo& info,
                                const std::string& input, const std::string& output,
                                const video_to_audio::StateCallback& callback, media_settings& settings,
                                const video_data_ptr& picture, const std::string& context) {
    // Nothing is opened before this point, so a job cancelled while queued writes nothing.
    if (!pass_check_point(control.get(), callback))
        return video_to_audio::Cancelled;

    if (settings.exist("preset"))
        write_preset_keys(settings);
    // This runs after the preset keys, so it overrides the preset's default bitrate; a higher
    // source bitrate is capped at kMaxAudioBitrate.
    if (settings.get_param_or<bool>("same-audio-bitrate", false) && info.has_bitrate)
        settings.set_param("audio-bitrate", std::min(info.bitrate, kMaxAudioBitrate));

    const boost::shared_ptr<audio_track_file> source = boost::make_shared<audio_track_file>(input, nullptr, false);
    const double duration = source->get_duration();
    const audio_format_ptr format = source->get_audio_format();

    // Created only after the preset and bitrate keys have been written into `settings`.
    const audio_encoder_queue_ptr encoder = audio_encoder_creator::create(
        kDefaultAudioCodecFactory, format.get(), media_settings::create(settings.shared_from_this()));

    video_data_ptr cover;
    video_encoder_queue_ptr cover_encoder;
    // With a preset, embed-cover is already forced to 0 for any format other than MP3; without
    // one, the caller's value stands.
    if (settings.get_param_or<bool>("embed-cover", false)) {
        cover = make_cover(picture, input);
        // With neither a usable picture nor a video stream there is no cover, and the file is
        // written without one.
        if (cover)
            cover_encoder = make_cover_encoder(*cover);
    }

    if (!encoder) {
        Log2::write_impl(warning_level, boost::format("Cannot convert %1%. Cannot create audio encoder") % context);
        return video_to_audio::Failed;
    }

    // The audio context comes first and the cover's second, matching the stream indices 0 and 1
    // that write_packets uses below.
    std::vector<void*> contexts{encoder->get_private_data()};
    if (cover_encoder)
        contexts.push_back(cover_encoder->get_private_data());
    // Declared last so that it goes first: a muxer left open writes its
    // trailer while the encoders still exist.
    const media_muxer_ptr muxer = media_muxer_creator::create(settings.get_param("media-format"), output, contexts);
    if (!muxer) {
        Log2::write_impl(warning_level, boost::format("Cannot convert %1%. Cannot create media muxer") % context);
        return video_to_audio::Failed;
    }

    // Only the reserved-output key is passed as a muxer option.
    if (settings.exist(reserved_output_key)) {
        const media_settings_ptr reservation = media_settings::create();
        reservation->set_param(reserved_output_key, settings.get_param(reserved_output_key));
        muxer->set_options(reservation);
    }

    encoder->open();
    if (cover_encoder)
        cover_encoder->open();
    muxer->set_metadata(metadata_of(settings));
    muxer->open();

    if (cover_encoder) {
        // The single cover picture and its packets go out before the first audio chunk.
        cover_encoder->send_video(cover.get());
        write_packets(*cover_encoder, *muxer, 1);
    }

    double position = 0.0;
    for (;;) {
        // Checked before every chunk, so a cancel or pause takes effect within one chunk's work.
        if (!pass_check_point(control.get(), callback))
            return video_to_audio::Cancelled;
        const boost::shared_ptr<media_data_timed<audio_data>> chunk = source->read_audio(kChunkMs);
        if (!chunk)
            break;
        // Example: for a 2500 ms input read as chunks of 1000, 1000 and 500 ms, progress is 0.4,
        // 0.8 and 1.0.
        position += chunk->duration;
        // With no known duration, no progress is reported at all.
        if (duration > 0.0)
            callback(video_to_audio::Progress, position / duration);
        encoder->send_audio(chunk.get());
        write_packets(*encoder, *muxer, 0);
    }

    // The codec holds back the last samples (a part frame, its look-ahead)
    // until it is drained.
    encoder->flush();
    write_packets(*encoder, *muxer, 0);
    // Reached only on the finished path; a cancel or failure returns before it.
    muxer->close();
    return video_to_audio::Finished;
}

}  // namespace

std::string conversion_context_text(const std::string& input, const std::string& output) {
    return (boost::format("<input: %1%; output: %2%>") % input % output).str();
}

video_to_audio::State convert_impl(const boost::shared_ptr<Controller::Impl>& control, const MediaInfo& info,
                                   const std::string& input, const std::string& output,
                                   const video_to_audio::StateCallback& callback, const media_settings_ptr& settings,
                                   const video_data_ptr& picture) {
    const std::string context = conversion_context_text(input, output);
    try {
        // A null settings pointer gets a fresh empty set; otherwise transcode writes into the
        // caller's own set.
        const media_settings_ptr own = settings ? settings : media_settings::create();
        return transcode(control, info, input, output, callback, *own, picture, context);
    } catch (...) {
        // The log call has its own guard, so an error while formatting or writing the message
        // still ends in Failed.
        try {
            Log2::write_impl(warning_level, boost::format("Cannot convert %1%. Error: %2%") % context %
                                                boost::current_exception_diagnostic_information(true));
        } catch (...) {
        }
        return video_to_audio::Failed;
    }
}

}  // namespace media
}  // namespace quillmark
