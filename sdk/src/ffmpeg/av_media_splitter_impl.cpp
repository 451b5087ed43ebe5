/*
 * Demuxes an FFmpeg input into media packets for media_splitter. Each constructor ends with an
 * opened, probed context, and describe then caches each stream's media type, time base and frame
 * rate in vectors indexed by stream number. read_packet pulls packets through dt_av_read_frame,
 * skips streams that read_only discarded, and wraps each packet with the cached properties of its
 * stream. The file description is built once at open and reads the context, so it must be released
 * first, as the destructor does.
 */
#include "ffmpeg/av_media_splitter_impl.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <boost/make_shared.hpp>

#include "ffmpeg/ff_file_info_general.h"
#include "ffmpeg/ff_media_packet.h"
#include "ffmpeg/ff_stream_info.h"
#include "ffmpeg/initialize_ffmpeg.h"
#include "media/errors.h"

namespace quillmark {
namespace media {

namespace {

InitializeFFMPEG initializeFFMPEGForMediaSplitterImpl;

// An empty format name, or one av_find_input_format does not know, passes a null format, so FFmpeg
// probes the bytes. Stream info is probed right after opening so that nb_streams and the codec
// parameters are filled before describe reads them.
AVFormatContextPtr open_and_probe(InputStreamPtr stream, const std::string& format) {
    const AVInputFormat* input_format = format.empty() ? nullptr : av_find_input_format(format.c_str());
    AVFormatContextPtr context = details::dt_av_open_input_file(std::move(stream), input_format, nullptr);
    details::dt_av_find_stream_info(context.get());
    return context;
}

AVFormatContextPtr open_and_probe(const char* path) {
    AVFormatContextPtr context = details::dt_av_open_input_file(path, nullptr, nullptr);
    details::dt_av_find_stream_info(context.get());
    return context;
}

}  // namespace

av_media_splitter_impl::av_media_splitter_impl(const char* path) : context_(open_and_probe(path)) {
    describe();
}

av_media_splitter_impl::av_media_splitter_impl(InputStreamPtr stream)
    : context_(open_and_probe(std::move(stream), std::string())) {
    describe();
}

av_media_splitter_impl::av_media_splitter_impl(InputStreamPtr stream, const std::string& format)
    : context_(open_and_probe(std::move(stream), format)) {
    describe();
}

// The context is taken as opened and is not probed again. Only a null one is refused, before
// describe dereferences it.
av_media_splitter_impl::av_media_splitter_impl(AVFormatContextPtr context) : context_(std::move(context)) {
    if (!context_)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    describe();
}

// The description reads the context: it goes first.
av_media_splitter_impl::~av_media_splitter_impl() {
    file_info_.reset();
    context_.reset();
}

void av_media_splitter_impl::describe() {
    file_info_ = boost::make_shared<ff_file_info_general>(context_.get());
    // The vectors are sized to the stream count at this moment; streams added later fall outside
    // them, and read_packet gives their packets an unknown type.
    const unsigned count = context_->nb_streams;
    stream_types_.assign(count, DT_MEDIA_TYPE_VIDEO);
    stream_time_bases_.assign(count, dt_rational_t());
    stream_frame_rates_.assign(count, dt_rational_t());
    for (unsigned i = 0; i < count; ++i) {
        const AVStream* stream = context_->streams[i];
        // A null stream slot keeps the defaults: video type and zero rationals.
        if (!stream)
            continue;
        stream_time_bases_[i] = dt_rational_t{stream->time_base.num, stream->time_base.den};
        stream_frame_rates_[i] = dt_rational_t{stream->r_frame_rate.num, stream->r_frame_rate.den};
        if (stream->codecpar)
            stream_types_[i] = static_cast<dt_media_type_t>(stream->codecpar->codec_type);
    }
    eof_ = false;
}

media_packet_ptr av_media_splitter_impl::read_packet() {
    if (!context_)
        BOOST_THROW_EXCEPTION(errors::invalid_operation());
    bool end = false;
    AVPacketPtr packet = details::dt_av_read_frame(context_.get(), end);
    // Packets read while the streams were probed come out whatever is
    // discarded since.
    while (packet && packet->stream_index >= 0 && static_cast<unsigned>(packet->stream_index) < context_->nb_streams &&
           context_->streams[packet->stream_index]->discard == AVDISCARD_ALL)
        packet = details::dt_av_read_frame(context_.get(), end);
    // eof_ reflects only the latest read: dt_av_read_frame sets end only at the real end of input
    // and throws on other errors, so a throw leaves eof_ as it was.
    eof_ = end;
    if (!packet)
        return media_packet_ptr();
    const int index = packet->stream_index;
    // A packet from a stream added after describe, or with a negative index, gets an unknown type
    // and zero time base and frame rate instead of indexing past the vectors.
    if (index < 0 || static_cast<size_t>(index) >= stream_types_.size())
        return boost::make_shared<ff_media_packet>(packet, DT_MEDIA_TYPE_UNKNOWN, dt_rational_t(), dt_rational_t());
    return boost::make_shared<ff_media_packet>(packet, stream_types_[index], stream_time_bases_[index],
                                               stream_frame_rates_[index]);
}

void av_media_splitter_impl::seek(dt_ts_t timestamp) {
    if (!context_)
        BOOST_THROW_EXCEPTION(errors::invalid_operation());
    // Stream -1: the time stamp counts in AV_TIME_BASE units.
    details::dt_av_seek_frame(context_.get(), -1, timestamp, 0);
}

file_info_general_ptr av_media_splitter_impl::get_file_info() const {
    return file_info_;
}

stream_info_ptr av_media_splitter_impl::get_stream_info(unsigned index) const {
    if (!context_)
        BOOST_THROW_EXCEPTION(errors::invalid_operation());
    if (index >= context_->nb_streams)
        BOOST_THROW_EXCEPTION(errors::invalid_argument());
    // Stream info is built anew from the context on every call, unlike the file info, which is
    // built once.
    return ff_stream_info::create(context_.get(), context_->streams[index]);
}

bool av_media_splitter_impl::is_eof() const {
    return eof_;
}

void av_media_splitter_impl::read_only(unsigned index) {
    if (!context_)
        BOOST_THROW_EXCEPTION(errors::invalid_operation());
    if (index >= context_->nb_streams)
        BOOST_THROW_EXCEPTION(errors::invalid_argument());
    // Exactly one stream stays readable. Every stream is reassigned on each call, so calling again
    // with another index switches which one.
    for (unsigned i = 0; i < context_->nb_streams; ++i)
        context_->streams[i]->discard = i == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
}

}  // namespace media
}  // namespace quillmark
