/*
 * Copies one video stream and one audio stream from two separate input files, plus optional
 * subtitle files, into a single output container without re-encoding. do_remux opens each input
 * and picks its stream, then creates the output streams. It copies codec parameters with
 * muxer-specific adjustments to tag, time base and block alignment, opens the output file and
 * writes the header. It then loops, reading a packet from each side while keeping the two within
 * one second of each other, repairing decoding times so the muxer accepts them and writing
 * subtitle packets until every input has ended. Each copy_side carries one input's context, its
 * streams, its end flag and its last written dts.
 */
#include "ffmpeg/ff_remux.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/format.hpp>
#include <boost/make_shared.hpp>

#include "core/log2.h"
#include "ffmpeg/av_input_routines.h"
#include "ffmpeg/ff_compat.h"
#include "ffmpeg/ff_output_file.h"
#include "ffmpeg/initialize_ffmpeg.h"
#include "ffmpeg/subtitle_encoding_context.h"
#include "media/remux.h"
#include "media/reserved_output.h"

namespace quillmark {
namespace media {
namespace details {

namespace {

// A namespace-scope instance, so its constructor runs during this file's static initialization,
// before do_remux can be called.
InitializeFFMPEG initializeFFMPEGForRemux;

typedef boost::shared_ptr<SubtitleEncodingContext> SubtitleEncodingContextPtr;

void log_error(const boost::format& message) { Log2::write_impl(boost::log::trivial::error, message); }

// av_strerror writes a message for the code into the buffer; a message longer than 255 characters
// is cut short.
std::string error_text(int code) {
    char text[256];
    av_strerror(code, text, sizeof text);
    return text;
}

// A null controller means the copy cannot be cancelled.
bool cancelled(const boost::shared_ptr<Controller::Impl>& controller) {
    return controller && controller->isCancel();
}

// The I/O context is closed only for muxers that write through a file (no AVFMT_NOFILE).
// avio_closep nulls pb, so a context already closed at the end of do_remux is only freed here.
void _AVFormatContextDestructCloseContext(AVFormatContext* context) {
    if (!context)
        return;
    if (context->oformat && !(context->oformat->flags & AVFMT_NOFILE))
        avio_closep(&context->pb);
    avformat_free_context(context);
}

// One of the two copied inputs, video or audio.
struct copy_side {
    AVFormatContextPtr input;
    // in belongs to input's context and out to the output context; both stay null for a side
    // without a file or stream.
    AVStream* in = nullptr;
    AVStream* out = nullptr;
    // Starts true so that a side with no input counts as finished from the start; do_remux clears
    // it only when it creates the side's output stream.
    bool ended = true;
    written_dts written;
};

AVFormatContextPtr open_input(const std::string& path) {
    // Stream info is read so that codec parameters such as size and sample rate are filled in
    // before they are copied.
    AVFormatContextPtr input = dt_av_open_input_file(path.c_str(), nullptr, nullptr);
    dt_av_find_stream_info(input.get());
    return input;
}

// The muxer keeps the input's tag when it knows it for this codec, or knows no
// tag for this codec at all; otherwise it picks its own.
void copy_codec_tag(const AVOutputFormat* muxer, const AVCodecParameters* in, AVCodecParameters* out) {
    if (out->codec_tag)
        return;
    unsigned int tag = 0;
    // Example: an input tag that the muxer's table maps back to the same codec id is kept. If the
    // table knows another tag for the codec, the output tag stays 0 and the muxer fills in its own
    // at the header.
    if (!muxer->codec_tag || av_codec_get_id(muxer->codec_tag, in->codec_tag) == in->codec_id ||
        !av_codec_get_tag2(muxer->codec_tag, in->codec_id, &tag))
        out->codec_tag = in->codec_tag;
}

// Muxers flagged for a variable frame rate, and the MOV/MP4 family by name, keep the input
// stream's time base unchanged.
bool takes_stream_time_base(const AVOutputFormat* muxer) {
    if (muxer->flags & AVFMT_VARIABLE_FPS)
        return true;
    static const char* const mov_family[] = {"mov", "mp4", "3gp", "3g2", "psp", "ipod", "f4v"};
    for (const char* name : mov_family)
        if (std::strcmp(muxer->name, name) == 0)
            return true;
    return false;
}

// The stream's time base, or the coarser codec time base of a finely timed
// stream for muxers that store a constant frame rate.
AVRational copy_time_base(const AVOutputFormat* muxer, const AVStream* in) {
    AVRational time_base = in->time_base;
    if (!takes_stream_time_base(muxer)) {
        const AVRational codec_time_base = ffcompat::stream_codec_time_base(in);
        // Ticks per frame are not part of the codec parameters: one is assumed.
        const int ticks_per_frame = 1;
        // Example: a stream timed in 1/90000 with a codec time base of 1/25 gives 1/25, since 1/25
        // is coarser and 1/90000 is finer than 1/500. A 1/250 stream keeps 1/250, because it is
        // not finer than 1/500.
        if (codec_time_base.den != 0 && av_q2d(codec_time_base) * ticks_per_frame > av_q2d(in->time_base) &&
            av_q2d(in->time_base) < 1.0 / 500) {
            time_base = codec_time_base;
            time_base.num *= ticks_per_frame;
        }
    }
    // Brings the fraction to lowest terms, for example 2/50 to 1/25, with both parts within
    // INT_MAX.
    av_reduce(&time_base.num, &time_base.den, time_base.num, time_base.den, INT_MAX);
    return time_base;
}

// False when the extra data cannot be copied.
bool copy_stream_parameters(const AVOutputFormat* muxer, const AVStream* in, AVStream* out) {
    const AVCodecParameters* from = in->codecpar;
    AVCodecParameters* to = out->codecpar;

    to->codec_id = from->codec_id;
    to->codec_type = from->codec_type;
    copy_codec_tag(muxer, from, to);
    to->bit_rate = from->bit_rate;
    to->field_order = from->field_order;

    // The size plus padding must fit in an int before it can be allocated.
    if (from->extradata_size > INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE)
        return false;
    uint8_t* extradata = nullptr;
    if (from->extradata_size > 0) {
        // av_mallocz zeroes the buffer, so the padding bytes after the copied extra data are zero.
        extradata = static_cast<uint8_t*>(av_mallocz(from->extradata_size + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!extradata)
            return false;
        std::memcpy(extradata, from->extradata, from->extradata_size);
    }
    // Any extra data already on the output, such as the copy avcodec_parameters_copy made for
    // video, is freed before the new buffer replaces it.
    av_freep(&to->extradata);
    to->extradata = extradata;
    to->extradata_size = extradata ? from->extradata_size : 0;

    to->bits_per_coded_sample = from->bits_per_coded_sample;
    // Set before the header is written. The muxer may still change it there, and the packet loop
    // reads it afresh for every packet.
    out->time_base = copy_time_base(muxer, in);

    if (from->codec_type == AVMEDIA_TYPE_VIDEO) {
        to->format = from->format;
        to->width = from->width;
        to->height = from->height;
        to->video_delay = from->video_delay;
        // A numerator of 0 means the stream gives no aspect ratio, so the codec's own is used
        // instead. The chosen value goes to both the parameters and the stream.
        const AVRational aspect = in->sample_aspect_ratio.num ? in->sample_aspect_ratio : from->sample_aspect_ratio;
        to->sample_aspect_ratio = aspect;
        out->sample_aspect_ratio = aspect;
        out->avg_frame_rate = in->avg_frame_rate;
    } else if (from->codec_type == AVMEDIA_TYPE_AUDIO) {
        // Copying a custom layout allocates memory, so this can fail; the copy of this side then
        // stops.
        if (av_channel_layout_copy(&to->ch_layout, &from->ch_layout) < 0)
            return false;
        to->sample_rate = from->sample_rate;
        to->frame_size = from->frame_size;
        to->block_align = from->block_align;
        // The encoder delay; rate-control limits and the service type travel
        // as stream side data.
        to->initial_padding = from->initial_padding;
        to->trailing_padding = from->trailing_padding;
        to->seek_preroll = from->seek_preroll;
        // These MP3 block_align values, and any AC-3 value, are written as 0 instead of being
        // passed on to the muxer.
        if ((to->codec_id == AV_CODEC_ID_MP3 &&
             (to->block_align == 1 || to->block_align == 1152 || to->block_align == 576)) ||
            to->codec_id == AV_CODEC_ID_AC3)
            to->block_align = 0;
    }
    return true;
}

// Side data, disposition and the raw sample layout, shared by every slot.
void copy_stream_basics(const AVStream* in, AVStream* out) {
    // Used for subtitle streams as well, which never go through copy_stream_parameters.
    ffcompat::copy_stream_side_data(in, out);
    out->disposition = in->disposition;
    out->codecpar->bits_per_raw_sample = in->codecpar->bits_per_raw_sample;
    out->codecpar->chroma_location = in->codecpar->chroma_location;
}

// Only keys starting with "metadata:" become container tags, named by their second colon-separated
// part. Example: "metadata:title:x" with value "A" sets title=A, while "metadata::" yields an
// empty name and is skipped.
void set_container_tags(AVFormatContext* output, const media_settings& settings) {
    static const std::string prefix = "metadata:";
    for (const auto& setting : settings) {
        if (setting.first.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::vector<std::string> parts;
        boost::split(parts, setting.first, boost::is_any_of(":"), boost::token_compress_on);
        if (parts.size() >= 2 && !parts[1].empty())
            av_dict_set(&output->metadata, parts[1].c_str(), setting.second.c_str(), 0);
    }
}

enum class read_result { packet, end, failed };

// The next packet of the side's stream; packets of other streams are dropped.
read_result read_side_packet(copy_side& side, AVPacket* packet, int& error) {
    AVFormatContext* input = side.input.get();
    for (;;) {
        // EAGAIN means no packet was ready; the read is retried at once, without waiting.
        int result = av_read_frame(input, packet);
        if (result == AVERROR(EAGAIN))
            continue;
        // Some demuxers report a failed read as the end of the input; the I/O
        // context remembers which it was.
        if (result == AVERROR_EOF && input->pb && input->pb->error < 0 && input->pb->error != AVERROR_EOF)
            result = input->pb->error;
        if (result == AVERROR_EOF)
            return read_result::end;
        if (result < 0) {
            error = result;
            return read_result::failed;
        }
        // A packet from any other stream is released and the loop reads on, so the caller only
        // ever sees the chosen stream.
        if (packet->stream_index == side.in->index)
            return read_result::packet;
        av_packet_unref(packet);
    }
}

}  // namespace

// The result is signed despite the name: it is positive when b lies later. Example: a = 45000 in
// 1/90000 (0.5 s) and b = 96000 in 1/48000 (2 s) give 1.5.
double absDiffAV(int64_t a, int64_t b, AVRational time_base_a, AVRational time_base_b) {
    const double b_seconds = static_cast<double>(time_base_b.num) * b / time_base_b.den;
    const double a_seconds = static_cast<double>(time_base_a.num) * a / time_base_a.den;
    return b_seconds - a_seconds;
}

// Example with last = 100 and strict ordering: a dts of 100 or of 90 becomes 101, and a pts of 95
// is then raised to 101. Without strict ordering, an equal dts of 100 passes unchanged. Before any
// packet, last is 0, so a negative first dts is raised to 1.
void repair_video_timestamps(AVPacket& packet, written_dts& written, bool strictly_increasing) {
    if (packet.dts == AV_NOPTS_VALUE)
        return;
    if (packet.dts < written.last || (strictly_increasing && written.any && packet.dts == written.last))
        packet.dts = written.last + 1;
    if (packet.pts != AV_NOPTS_VALUE && packet.pts < packet.dts)
        packet.pts = packet.dts;
    written.last = packet.dts;
    written.any = true;
}

// Example: with last = 1024, a dts of 1024 becomes 1025 and the call returns true. The first
// packet with a dts is never changed, whatever its value.
bool repair_audio_timestamps(AVPacket& packet, written_dts& written) {
    if (packet.dts == AV_NOPTS_VALUE)
        return false;
    bool changed = false;
    if (written.any && packet.dts <= written.last) {
        packet.dts = written.last + 1;
        changed = true;
    }
    if (packet.pts != AV_NOPTS_VALUE && packet.pts < packet.dts)
        packet.pts = packet.dts;
    written.last = packet.dts;
    written.any = true;
    return changed;
}

// Returns Cancelled when the controller asks for it at the start or in any round, Failed after
// logging the step that went wrong, and Finished once the trailer is written and the file closed.
remux::State do_remux(boost::shared_ptr<Controller::Impl> controller, const remux_input_files& files,
                      const std::string& output, remux::StateCallback callback, media_settings_ptr settings,
                      video_data_ptr picture) {
    if (cancelled(controller))
        return remux::Cancelled;

    // Missing settings are replaced by an empty set, so the output format defaults to "mp4".
    if (!settings)
        settings = media_settings::create();
    std::string format_name = settings->get_param("output-format");
    if (format_name.empty())
        format_name = "mp4";

    copy_side video;
    if (!files.video_path.empty()) {
        video.input = open_input(files.video_path);
        const AVCodec* decoder = nullptr;
        // av_find_best_stream returns AVERROR_DECODER_NOT_FOUND when the best stream has no
        // decoder.
        int index = av_find_best_stream(video.input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (index == AVERROR_DECODER_NOT_FOUND) {
            // Copying needs no decoder: take the last video stream there is.
            for (unsigned i = 0; i < video.input->nb_streams; ++i)
                if (video.input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
                    index = static_cast<int>(i);
        }
        if (index < 0) {
            log_error(boost::format("do_remux: can't find videoStream"));
            return remux::Failed;
        }
        video.in = video.input->streams[index];
    }

    copy_side audio;
    if (!files.audio_path.empty()) {
        audio.input = open_input(files.audio_path);
        const AVCodec* decoder = nullptr;
        const int index = av_find_best_stream(audio.input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
        // With no audio stream and allow_no_audio set, audio.in stays null and the output gets
        // video only.
        if (index >= 0) {
            audio.in = audio.input->streams[index];
        } else if (!files.allow_no_audio) {
            log_error(boost::format("do_remux: can't find audioStream"));
            return remux::Failed;
        }
    }

    std::vector<SubtitleEncodingContextPtr> subtitles;
    // Subtitle files are used only for mp4 and matroska output and are ignored for any other
    // format. They take their size from the video stream, or 0 when there is none.
    if (format_name == "mp4" || format_name == "matroska") {
        const SubtitleEncodingContext::Format format =
            format_name == "mp4" ? SubtitleEncodingContext::Mp4 : SubtitleEncodingContext::Matroska;
        const int width = video.in ? video.in->codecpar->width : 0;
        const int height = video.in ? video.in->codecpar->height : 0;
        for (const remux::SubtitleDescription& description : files.subtitles)
            subtitles.push_back(boost::make_shared<SubtitleEncodingContext>(description.path, description.language,
                                                                            width, height, format));
    }

    // The output format is looked up by short name; an unknown name fails the copy.
    const AVOutputFormat* muxer = av_guess_format(format_name.c_str(), nullptr, nullptr);
    if (!muxer) {
        log_error(boost::format("do_remux: can't find output format"));
        return remux::Failed;
    }
    AVFormatContext* allocated = nullptr;
    const int allocation = avformat_alloc_output_context2(&allocated, muxer, nullptr, nullptr);
    if (allocation < 0 || !allocated) {
        log_error(boost::format("do_remux: can't find output format context %1%") % allocation);
        return remux::Failed;
    }
    // From here on, every return frees the output context through this deleter, which also closes
    // any file opened for it.
    const boost::shared_ptr<AVFormatContext> context(allocated, &_AVFormatContextDestructCloseContext);
    // A local file only, also for whatever the muxer opens by the name: the
    // prefix keeps a name with a colon from being read as a protocol. Muxers
    // also check the name's extension against the container.
    const std::string url = "file:" + output;
    context->url = av_strdup(url.c_str());
    context->protocol_whitelist = av_strdup("file");

    if (video.in) {
        video.out = avformat_new_stream(context.get(), nullptr);
        if (!video.out) {
            log_error(boost::format("do_remux: can't create video stream"));
            return remux::Failed;
        }
        // Video takes every codec parameter first; copy_stream_parameters then overwrites the
        // fields it handles. Audio receives only those fields.
        const int copied = avcodec_parameters_copy(video.out->codecpar, video.in->codecpar);
        if (copied < 0) {
            log_error(boost::format("do_remux: avcodec_parameters_copy %1%") % error_text(copied));
            return remux::Failed;
        }
        // The tag is chosen again for this muxer below.
        video.out->codecpar->codec_tag = 0;
        // Streams are numbered in creation order: video first, then audio, then the subtitle
        // streams.
        video.out->id = static_cast<int>(context->nb_streams) - 1;
        video.ended = false;
    }
    if (audio.in) {
        audio.out = avformat_new_stream(context.get(), nullptr);
        if (!audio.out) {
            log_error(boost::format("do_remux: can't create audio stream"));
            return remux::Failed;
        }
        audio.out->id = static_cast<int>(context->nb_streams) - 1;
        audio.ended = false;
    }
    // Subtitle streams are added after video and audio, so their indices follow them.
    for (const SubtitleEncodingContextPtr& subtitle : subtitles)
        subtitle->addStreamTo(context.get());

    for (const copy_side* side : {&video, &audio}) {
        if (!side->in)
            continue;
        copy_stream_basics(side->in, side->out);
        if (!copy_stream_parameters(muxer, side->in, side->out))
            break;  // the muxer judges the streams at the header
    }
    for (const SubtitleEncodingContextPtr& subtitle : subtitles) {
        if (!subtitle->valid())
            continue;
        const AVStream* in = subtitle->input_stream();
        AVStream* out = subtitle->output_stream();
        copy_stream_basics(in, out);
        // Subtitles are timed in milliseconds, set before the header, which may still change the
        // time base.
        out->time_base = AVRational{1, 1000};
        // A subtitle stream that set no size of its own takes the size of its input.
        if (out->codecpar->width == 0) {
            out->codecpar->width = in->codecpar->width;
            out->codecpar->height = in->codecpar->height;
        }
    }

    set_container_tags(context.get(), *settings);

    if (!(muxer->flags & AVFMT_NOFILE)) {
        // The reserved identity from the settings, if any, binds the open to the file the caller
        // reserved.
        if (open_output_file(&context->pb, output, settings->get_param(reserved_output_key)) < 0) {
            log_error(boost::format("do_remux: can't open output file %1%") % output);
            return remux::Failed;
        }
    }
    if (avformat_write_header(context.get(), nullptr) < 0) {
        log_error(boost::format("do_remux: can't write output file header"));
        return remux::Failed;
    }

    // Unless the muxer accepts non-strict times, equal video dts values are also moved on by one.
    const bool strictly_increasing = !(muxer->flags & AVFMT_TS_NONSTRICT);
    bool audio_repair_logged = false;
    const boost::shared_ptr<AVPacket> video_packet = ffcompat::make_packet();
    const boost::shared_ptr<AVPacket> audio_packet = ffcompat::make_packet();

    // Reads the side's next packet into `packet` and times it for the output;
    // false when nothing was read. A read error fails the copy.
    auto take = [](copy_side& side, AVPacket* packet, bool& failed) {
        int error = 0;
        switch (read_side_packet(side, packet, error)) {
        case read_result::end:
            side.ended = true;
            return false;
        case read_result::failed:
            log_error(boost::format("do_remux: read error %1%") % error_text(error));
            failed = true;
            return false;
        case read_result::packet:
            break;
        }
        // Rescales from the input stream's time base to the output stream's as it stands after the
        // header, then retargets the packet to the output stream's index. A pos of -1 marks the
        // byte position as unknown.
        av_packet_rescale_ts(packet, side.in->time_base, side.out->time_base);
        packet->stream_index = side.out->index;
        packet->pos = -1;
        return true;
    };
    auto write = [&context](AVPacket* packet) {
        // The packet is unreffed whether or not the write succeeded, so it is blank for the next
        // read either way.
        const int written = av_interleaved_write_frame(context.get(), packet);
        av_packet_unref(packet);
        if (written < 0) {
            log_error(boost::format("do_remux: can't write packet %1%") % error_text(written));
            return false;
        }
        return true;
    };

    for (;;) {
        if (cancelled(controller))
            return remux::Cancelled;

        bool failed = false;
        bool have_video = false;
        bool have_audio = false;
        // Neither input may run more than a second ahead of the other.
        if (!video.ended && (audio.ended || absDiffAV(audio.written.last, video.written.last, audio.out->time_base,
                                                      video.out->time_base) <= 1.0)) {
            have_video = take(video, video_packet.get(), failed);
            if (have_video)
                repair_video_timestamps(*video_packet, video.written, strictly_increasing);
        }
        if (!failed && !audio.ended &&
            (video.ended ||
             absDiffAV(video.written.last, audio.written.last, video.out->time_base, audio.out->time_base) <= 1.0)) {
            have_audio = take(audio, audio_packet.get(), failed);
            if (have_audio) {
                // The times before the repair are kept for the warning below.
                const int64_t dts = audio_packet->dts;
                const int64_t last = audio.written.last;
                if (repair_audio_timestamps(*audio_packet, audio.written) && !audio_repair_logged) {
                    Log2::write_impl(boost::log::trivial::warning,
                                     boost::format("do_remux: non-monotonic audio dts %1% after %2%, changed to %3%") %
                                         dts % last % audio_packet->dts);
                    // Only the first audio repair is logged; later ones pass without a message.
                    audio_repair_logged = true;
                }
            }
        }
        // A read failure on either side ends the copy before anything read in this round is
        // written.
        if (failed)
            return remux::Failed;
        if (have_video && !write(video_packet.get()))
            return remux::Failed;
        if (have_audio && !write(audio_packet.get()))
            return remux::Failed;

        // Every valid subtitle context is given a chance to write in each round; invalid ones are
        // skipped and do not keep the loop running.
        bool subtitles_done = true;
        for (const SubtitleEncodingContextPtr& subtitle : subtitles) {
            if (!subtitle->valid())
                continue;
            subtitle->writePacketTo(context.get());
            if (subtitle->write_error() < 0) {
                log_error(boost::format("do_remux: can't write packet %1%") % error_text(subtitle->write_error()));
                return remux::Failed;
            }
            subtitles_done = subtitles_done && subtitle->done();
        }
        // The loop ends only when both sides and every subtitle are done.
        if (video.ended && audio.ended && subtitles_done)
            break;
    }

    if (av_write_trailer(context.get()) < 0) {
        log_error(boost::format("do_remux: can't write trailer"));
        return remux::Failed;
    }
    // The file is closed here, so that a failed close fails the copy; the deleter then only frees
    // the context.
    if (!(muxer->flags & AVFMT_NOFILE) && avio_closep(&context->pb) < 0) {
        log_error(boost::format("do_remux: can't close output file %1%") % output);
        return remux::Failed;
    }
    return remux::Finished;
}

}  // namespace details
}  // namespace media
}  // namespace quillmark
