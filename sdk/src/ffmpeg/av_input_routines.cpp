#include "ffmpeg/av_input_routines.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <boost/make_shared.hpp>

#include "ffmpeg/ff_compat.h"
#include "ffmpeg/ffmpeg_input_context.h"
#include "ffmpeg/initialize_ffmpeg.h"
#include "media/errors.h"
#include "media/media_splitter.h"

namespace quillmark {
namespace media {
namespace details {

namespace {

InitializeFFMPEG initializeFFMPEGForInputRoutines;

// Byte sources need no protocol at all; a list naming no real protocol shuts
// out everything a probed format might try to open.
const char* const file_protocols = "file";
const char* const no_protocols = "none";

// avformat_open_input with the caller's options plus a protocol whitelist;
// the options FFmpeg did not take go back to the caller.
int open_input(AVFormatContext** context, const char* url, const AVInputFormat* format, AVDictionary** options,
               const char* whitelist) {
    AVDictionary* all = nullptr;
    if (options && *options)
        av_dict_copy(&all, *options, 0);
    av_dict_set(&all, "protocol_whitelist", whitelist, 0);
    const int result = avformat_open_input(context, url, format, &all);
    if (options) {
        av_dict_free(options);
        *options = all;
    } else {
        av_dict_free(&all);
    }
    return result;
}

}  // namespace

AVFormatContextPtr dt_av_open_input_file(const char* path, const AVInputFormat* format, AVDictionary** options) {
    if (!path)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    AVFormatContext* context = nullptr;
    const int result = open_input(&context, path, format, options, file_protocols);
    if (result < 0)
        BOOST_THROW_EXCEPTION(errors::failure("could't open file")
                              << boost::errinfo_errno(-result) << boost::errinfo_api_function("av_open_input_file"));
    return AVFormatContextPtr(context, [](AVFormatContext* c) { avformat_close_input(&c); });
}

AVFormatContextPtr dt_av_open_input_file(InputStreamPtr stream, const AVInputFormat* format,
                                         AVDictionary** options) {
    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        BOOST_THROW_EXCEPTION(errors::bad_alloc());
    boost::shared_ptr<FFMPEGInputContext> adapter;
    try {
        adapter = boost::make_shared<FFMPEGInputContext>(std::move(stream));
    } catch (...) {
        avformat_free_context(context);
        throw;
    }
    context->pb = adapter->getAvIoContext();
    // On failure FFmpeg frees the context but not our I/O context: the
    // adapter frees that when it goes.
    const int result = open_input(&context, "inputstream", format, options, no_protocols);
    if (result < 0)
        BOOST_THROW_EXCEPTION(errors::failure("could't open stream")
                              << boost::errinfo_errno(-result) << boost::errinfo_api_function("av_open_input_file"));
    // The adapter must outlive the context that reads through it.
    return AVFormatContextPtr(context, [adapter](AVFormatContext* c) mutable {
        avformat_close_input(&c);
        adapter.reset();
    });
}

void dt_av_find_stream_info(AVFormatContext* context) {
    const int result = avformat_find_stream_info(context, nullptr);
    if (result < 0)
        BOOST_THROW_EXCEPTION(errors::failure("could't receive stream info")
                              << boost::errinfo_errno(-result) << boost::errinfo_api_function("av_find_stream_info"));
}

AVPacketPtr dt_av_create_packet() {
    return ffcompat::make_packet();
}

AVPacketPtr dt_av_read_frame(AVFormatContext* context, bool& end) {
    end = false;
    AVPacketPtr packet = dt_av_create_packet();
    int result;
    do {
        result = av_read_frame(context, packet.get());
    } while (result == AVERROR(EAGAIN));
    // Only the real end ends: an I/O error (EIO included) is thrown, so that a
    // broken input never passes for a complete one.
    if (result == AVERROR_EOF) {
        end = true;
        return AVPacketPtr();
    }
    if (result < 0)
        BOOST_THROW_EXCEPTION(media_splitter::error()
                              << boost::errinfo_errno(-result) << boost::errinfo_api_function("av_read_frame"));
    if (ffcompat::make_packet_self_contained(packet.get()) < 0)
        BOOST_THROW_EXCEPTION(errors::bad_alloc());
    return packet;
}

void dt_av_seek_frame(AVFormatContext* context, int stream_index, dt_ts_t timestamp, int flags) {
    const int result = av_seek_frame(context, stream_index, timestamp, flags);
    if (result < 0)
        BOOST_THROW_EXCEPTION(media_splitter::error()
                              << boost::errinfo_errno(-result) << boost::errinfo_api_function("av_seek_frame"));
}

}  // namespace details
}  // namespace media
}  // namespace quillmark
