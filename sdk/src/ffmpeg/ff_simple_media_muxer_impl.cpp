/*
 * Builds an FFmpeg output context for a named container with one stream per external encoder
 * context, and writes header, packets and trailer in call order. The constructor creates the
 * streams and sets the global-header flag on the encoders. set_options and set_metadata adjust the
 * context before open. open copies each encoder's parameters and time base into its stream, opens
 * the local file through open_output_file and writes the header. write_packet shares or copies
 * each packet and rescales its times; close writes the trailer and releases the context.
 * header_written_ gates packet writing and the trailer, and context_ is null after a close.
 */
#include "ffmpeg/ff_simple_media_muxer_impl.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

#include <cstring>

#include "core/dt_log.h"
#include "ffmpeg/ff_compat.h"
#include "ffmpeg/ff_media_packet.h"
#include "ffmpeg/ff_output_file.h"
#include "ffmpeg/ffmpeg_options.h"
#include "ffmpeg/initialize_ffmpeg.h"
#include "media/reserved_output.h"

namespace quillmark {
namespace media {

namespace {

InitializeFFMPEG initializeFFMPEGForSimpleMediaMuxerImpl;

// pb is checked because the context may be freed before open ever opened the file.
void _AVOutputFormatContextDestruct(AVFormatContext* context) {
    if (!context)
        return;
    if (context->oformat && !(context->oformat->flags & AVFMT_NOFILE) && context->pb)
        avio_closep(&context->pb);
    avformat_free_context(context);
}

// The output is a local file whatever its name: the prefix keeps "pipe:1" or
// "http:x.mp3" from being read as a protocol.
std::string local_file_url(const std::string& path) { return "file:" + path; }

}  // namespace

ff_simple_media_muxer_impl::ff_simple_media_muxer_impl(const std::string& format, const std::string& filename,
                                                       std::vector<void*> contexts)
    : filename_(filename) {
    // Pointers are stored as given, null included; a null one is refused only when open is called.
    for (void* context : contexts)
        externalCodecs_.push_back(static_cast<AVCodecContext*>(context));

    const AVOutputFormat* output_format = av_guess_format(format.c_str(), nullptr, nullptr);
    if (!output_format)
        BOOST_THROW_EXCEPTION(media_muxer::error_invalid_format() << boost::errinfo_api_function("av_guess_format"));

    AVFormatContext* allocated = nullptr;
    const int result = avformat_alloc_output_context2(&allocated, output_format, nullptr, nullptr);
    if (result < 0 || !allocated)
        BOOST_THROW_EXCEPTION(media_muxer::error("failed")
                              << boost::errinfo_errno(-result)
                              << boost::errinfo_api_function("avformat_alloc_output_context2"));
    context_.reset(allocated, &_AVOutputFormatContextDestruct);

    // Whatever the muxer itself opens by the context's name stays local too.
    av_freep(&context_->url);
    context_->url = av_strdup(local_file_url(filename_).c_str());
    context_->protocol_whitelist = av_strdup("file");
    if (!context_->url || !context_->protocol_whitelist)
        BOOST_THROW_EXCEPTION(errors::bad_alloc());

    // A stream is made for every pointer, null ones too, so streams and encoders pair up by index.
    for (AVCodecContext* codec : externalCodecs_) {
        if (!avformat_new_stream(context_.get(), nullptr))
            BOOST_THROW_EXCEPTION(media_muxer::error("failed") << boost::errinfo_api_function("avformat_new_stream"));
        // Must reach the encoder before it is opened.
        if (codec && (output_format->flags & AVFMT_GLOBALHEADER))
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
}

ff_simple_media_muxer_impl::~ff_simple_media_muxer_impl() = default;

// The reserved identity is taken only when the key is present; otherwise it keeps any earlier
// value. The options then go to apply_ffmpeg_params under "muxer".
void ff_simple_media_muxer_impl::set_options(const media_settings_ptr& options) {
    if (!context_)
        BOOST_THROW_EXCEPTION(media_muxer::error("failed"));
    if (options && options->exist(reserved_output_key))
        reserved_ = options->get_param(reserved_output_key);
    apply_ffmpeg_params(context_.get(), "muxer", options);
}

void ff_simple_media_muxer_impl::set_metadata(const media_settings_ptr& metadata) {
    if (!context_)
        BOOST_THROW_EXCEPTION(media_muxer::error("failed"));
    if (!metadata)
        return;
    static const std::string prefix = "metadata:";
    for (const auto& parameter : *metadata) {
        const std::string& name = parameter.first;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // Only the part between the first and the second colon names the tag.
        const std::string::size_type end = name.find(':', prefix.size());
        // Example: "metadata:artist:en" gives "artist", and "metadata:title" gives "title".
        // "metadata:" gives an empty name and is skipped.
        const std::string tag = name.substr(prefix.size(), end == std::string::npos ? end : end - prefix.size());
        if (!tag.empty())
            av_dict_set(&context_->metadata, tag.c_str(), parameter.second.c_str(), 0);
    }
}

// The header is written once: a second call after a successful open throws.
void ff_simple_media_muxer_impl::open() {
    if (!context_ || header_written_)
        BOOST_THROW_EXCEPTION(media_muxer::error("failed"));
    AVFormatContext* context = context_.get();

    // Streams and encoders are matched by index, so their counts must agree.
    if (context->nb_streams != externalCodecs_.size()) {
        const std::string text = "[ff_simple_media_muxer_impl::open] nb_streams and externalCodecs_ must be same";
        dt_log_record(dt_log_error) << text;
        BOOST_THROW_EXCEPTION(media_muxer::error(text));
    }

    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* stream = context->streams[i];
        AVCodecContext* codec = externalCodecs_[i];
        if (!stream) {
            dt_log_record(dt_log_error) << "[ff_simple_media_muxer_impl::open] null stream (" << i << ")";
            BOOST_THROW_EXCEPTION(media_muxer::error("[ff_simple_media_muxer_impl::open] null stream"));
        }
        if (!codec) {
            dt_log_record(dt_log_error) << "[ff_simple_media_muxer_impl::open] null codec (" << i << ")";
            BOOST_THROW_EXCEPTION(media_muxer::error("[ff_simple_media_muxer_impl::open] null codec"));
        }
        // The stream starts with the encoder's time base. The header may change it, and
        // write_packet rescales into whatever it ends up as.
        stream->time_base = codec->time_base;
        const int copied = avcodec_parameters_from_context(stream->codecpar, codec);
        if (copied < 0) {
            dt_log_record(dt_log_error) << "[ff_simple_media_muxer_impl::open] avcodec_parameters_from_context failed ("
                                        << copied << ")";
            BOOST_THROW_EXCEPTION(media_muxer::error_write_header()
                                  << boost::errinfo_errno(-copied)
                                  << boost::errinfo_api_function("avcodec_parameters_from_context"));
        }
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO)
            stream->sample_aspect_ratio = codec->sample_aspect_ratio;
    }

    // A failed header leaves the file open; a second open does not open it again.
    if (!(context->oformat->flags & AVFMT_NOFILE) && !context->pb) {
        // The reserved identity from set_options, if any, requires the file to be that reserved
        // file.
        const int opened = open_output_file(&context->pb, filename_, reserved_);
        if (opened < 0) {
            dt_log_record(dt_log_error) << "[ff_simple_media_muxer_impl::open] avio_open failed (" << opened << ")";
            BOOST_THROW_EXCEPTION(media_muxer::error_create_file()
                                  << boost::errinfo_errno(-opened) << boost::errinfo_api_function("avio_open"));
        }
    }

    const int written = avformat_write_header(context, nullptr);
    if (written < 0) {
        dt_log_record(dt_log_error) << "[ff_simple_media_muxer_impl::open] avformat_write_header failed (" << written
                                    << ")";
        BOOST_THROW_EXCEPTION(media_muxer::error_write_header()
                              << boost::errinfo_errno(-written) << boost::errinfo_api_function("avformat_write_header"));
    }
    // Set only once the header is written, so a failed attempt can be retried with open.
    header_written_ = true;
}

// A null packet is ignored once the header is written.
void ff_simple_media_muxer_impl::write_packet(media_packet_ptr packet, int stream) {
    if (!header_written_)
        BOOST_THROW_EXCEPTION(media_muxer::error("failed"));
    if (!packet)
        return;
    AVFormatContext* context = context_.get();
    if (stream < 0 || static_cast<unsigned>(stream) >= context->nb_streams)
        BOOST_THROW_EXCEPTION(media_muxer::error("invalid stream index"));
    const int size = packet->get_size();
    if (size > 0 && !packet->get_data())
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());

    const boost::shared_ptr<AVPacket> copy = ffcompat::make_packet();
    // An encoder's or demuxer's packet carries side data the muxer needs, such
    // as the encoder delay and padding that an MP3 header records; its bytes
    // are shared when they are counted references, else copied.
    const ff_media_packet* wrapped = dynamic_cast<const ff_media_packet*>(packet.get());
    const AVPacket* source = wrapped ? wrapped->get_av_packet().get() : nullptr;
    // The bytes are shared only while the wrapper still matches its AVPacket in data pointer and
    // size. Otherwise they are copied, and the AVPacket's properties and side data are copied
    // alongside.
    if (source && source->buf && source->data == packet->get_data() && source->size == size) {
        const int referenced = av_packet_ref(copy.get(), source);
        if (referenced < 0)
            BOOST_THROW_EXCEPTION(media_muxer::error("failed") << boost::errinfo_errno(-referenced)
                                                              << boost::errinfo_api_function("av_packet_ref"));
    } else {
        const int made = av_new_packet(copy.get(), size);
        if (made < 0)
            BOOST_THROW_EXCEPTION(media_muxer::error("failed")
                                  << boost::errinfo_errno(-made) << boost::errinfo_api_function("av_new_packet"));
        if (size > 0)
            std::memcpy(copy->data, packet->get_data(), size);
        if (source) {
            const int copied = av_packet_copy_props(copy.get(), source);
            if (copied < 0)
                BOOST_THROW_EXCEPTION(media_muxer::error("failed") << boost::errinfo_errno(-copied)
                                                                  << boost::errinfo_api_function("av_packet_copy_props"));
        }
    }
    // The media_packet's own times and flags replace whatever the shared or copied properties
    // carried.
    copy->pts = packet->get_pts();
    copy->dts = packet->get_dts();
    copy->duration = packet->get_duration();
    copy->flags = packet->get_flags();
    copy->stream_index = stream;
    copy->pos = -1;

    // A packet that names no time base (0/1 by default) is taken as counting
    // in the stream's: rescaling from it would zero every time stamp.
    const dt_rational_t time_base = packet->get_time_base();
    // Example: a pts of 48000 in 1/48000 written to a 1/1000 stream becomes 1000.
    if (time_base.num > 0 && time_base.den > 0)
        av_packet_rescale_ts(copy.get(), AVRational{time_base.num, time_base.den}, context->streams[stream]->time_base);

    // The interleaving writer takes the packet's data; the local copy is released when the
    // function returns.
    const int result = av_interleaved_write_frame(context, copy.get());
    if (result < 0)
        BOOST_THROW_EXCEPTION(media_muxer::error_write_packet()
                              << boost::errinfo_errno(-result)
                              << boost::errinfo_api_function("av_interleaved_write_frame"));
}

// Once context_ is null, close returns at once, so a repeated close does nothing.
void ff_simple_media_muxer_impl::close() {
    if (!context_)
        return;
    if (header_written_) {
        // FFmpeg tears the muxer down even when the trailer fails, so it is
        // tried once; a later close only releases the context.
        header_written_ = false;
        // A failed trailer throws before the file is closed; a later close then closes it and
        // releases the context.
        const int result = av_write_trailer(context_.get());
        if (result < 0)
            BOOST_THROW_EXCEPTION(media_muxer::error_write_trailer()
                                  << boost::errinfo_errno(-result) << boost::errinfo_api_function("av_write_trailer"));
    }
    int closed = 0;
    if (!(context_->oformat->flags & AVFMT_NOFILE) && context_->pb)
        closed = avio_closep(&context_->pb);
    // The context is released before a close error is thrown, so it is freed either way.
    context_.reset();
    if (closed < 0)
        BOOST_THROW_EXCEPTION(media_muxer::error_write_trailer()
                              << boost::errinfo_errno(-closed) << boost::errinfo_api_function("avio_close"));
}

}  // namespace media
}  // namespace quillmark
