#pragma once
// FFmpeg's own API as the media tests' oracle: inputs opened and probed, their
// first picture decoded, and the few questions the tests ask of every output
// (its fields as ffprobe prints them, its packets, its decoded length, its
// decoding errors) answered as the ffmpeg and ffprobe tools answer them. Those
// tools use these same libraries; asked in the process, an answer costs no
// start of a program that loads some two hundred libraries.

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/md5.h>
}

#include "ffmpeg/ff_video_data.h"
#include "media_test_support.h"

namespace qmtest {
namespace oracle {

// An input opened and probed with FFmpeg's API.
class input_file {
public:
    explicit input_file(const boost::filesystem::path& file) {
        if (avformat_open_input(&context_, file.string().c_str(), nullptr, nullptr) < 0)
            throw std::runtime_error("cannot open " + file.string());
        if (avformat_find_stream_info(context_, nullptr) < 0) {
            avformat_close_input(&context_);
            throw std::runtime_error("no stream info in " + file.string());
        }
    }
    ~input_file() { avformat_close_input(&context_); }
    input_file(const input_file&) = delete;
    input_file& operator=(const input_file&) = delete;

    AVFormatContext* get() const { return context_; }
    int streams() const { return static_cast<int>(context_->nb_streams); }
    const AVCodecParameters* parameters(int index) const { return context_->streams[index]->codecpar; }

    // The first stream of this type, as "-map 0:a:0" chooses it; -1 when there is none.
    int first_stream(AVMediaType type) const {
        for (int i = 0; i < streams(); ++i)
            if (parameters(i)->codec_type == type)
                return i;
        return -1;
    }

private:
    AVFormatContext* context_ = nullptr;
};

using decoder_ptr = std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)>;
using packet_ptr = std::unique_ptr<AVPacket, void (*)(AVPacket*)>;
using frame_ptr = std::unique_ptr<AVFrame, void (*)(AVFrame*)>;

inline packet_ptr new_packet() {
    return packet_ptr(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
}
inline frame_ptr new_frame() {
    return frame_ptr(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
}

// A decoder for one stream of the input, opened as the ffmpeg tool opens one.
inline decoder_ptr open_decoder(const input_file& input, int index) {
    const AVCodec* codec = avcodec_find_decoder(input.parameters(index)->codec_id);
    decoder_ptr decoder(avcodec_alloc_context3(codec), [](AVCodecContext* c) { avcodec_free_context(&c); });
    if (!codec || avcodec_parameters_to_context(decoder.get(), input.parameters(index)) < 0)
        throw std::runtime_error("no decoder for stream " + std::to_string(index));
    decoder->pkt_timebase = input.get()->streams[index]->time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        throw std::runtime_error("cannot open the decoder of stream " + std::to_string(index));
    return decoder;
}

// The first picture the stream's decoder puts out, as the decoder left it
// (rows may carry padding).
inline boost::shared_ptr<AVFrame> decode_first_picture(const boost::filesystem::path& file) {
    input_file input(file);
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        throw std::runtime_error("no video in " + file.string());
    const decoder_ptr decoder = open_decoder(input, index);
    boost::shared_ptr<AVFrame> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    const packet_ptr packet = new_packet();
    bool draining = false;
    for (;;) {
        const int received = avcodec_receive_frame(decoder.get(), frame.get());
        if (received == 0)
            return frame;
        if (received != AVERROR(EAGAIN) || draining)
            throw std::runtime_error("no picture decoded");
        int read;
        while ((read = av_read_frame(input.get(), packet.get())) == 0 && packet->stream_index != index)
            av_packet_unref(packet.get());
        draining = read < 0;
        avcodec_send_packet(decoder.get(), draining ? nullptr : packet.get());
        av_packet_unref(packet.get());
    }
}

// The same first picture as the library's picture, in the decoder's pixel
// format.
inline quillmark::media::video_data_ptr decode_first_video_data(const boost::filesystem::path& file) {
    const boost::shared_ptr<AVFrame> frame = decode_first_picture(file);
    return boost::make_shared<quillmark::media::ff_video_data>(
        frame, frame->width, frame->height, static_cast<quillmark::media::dt_pixel_format_t>(frame->format));
}

// --- What the ffmpeg and ffprobe tools say of a file ---------------------------------

inline std::string error_text(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

// Collects what FFmpeg logs at error level or worse on this thread while it
// lives (what "-v error" shows); other threads' messages go on to the default
// handler as before.
class error_log {
public:
    error_log() {
        text_of_this_thread() = &text_;
        av_log_set_callback(&error_log::callback);
    }
    ~error_log() {
        av_log_set_callback(av_log_default_callback);
        text_of_this_thread() = nullptr;
    }
    error_log(const error_log&) = delete;
    error_log& operator=(const error_log&) = delete;

    void add(const std::string& line) { text_ += line + "\n"; }
    const std::string& text() const { return text_; }

private:
    static std::string*& text_of_this_thread() {
        static thread_local std::string* text = nullptr;
        return text;
    }
    static void callback(void* object, int level, const char* format, va_list arguments) {
        std::string* text = text_of_this_thread();
        if (!text) {
            av_log_default_callback(object, level, format, arguments);
            return;
        }
        if (level > AV_LOG_ERROR)
            return;
        char line[1024];
        int print_prefix = 1;
        av_log_format_line2(object, level, format, arguments, line, sizeof line, &print_prefix);
        *text += line;
    }

    std::string text_;
};

// Decodes these streams of the input from start to end, each frame handed to
// `on_frame` with its stream's index; a failed call is noted in `errors`.
// Decoders are set up as the ffmpeg tool sets them up, so the encoder delay
// and padding that the container records are taken off.
inline void decode_streams(input_file& input, const std::vector<int>& indexes,
                           const std::function<void(int, const AVFrame&)>& on_frame, error_log* errors = nullptr) {
    std::map<int, decoder_ptr> decoders;
    for (int index : indexes)
        decoders.emplace(index, open_decoder(input, index));
    const frame_ptr frame = new_frame();
    const auto receive = [&](int index, AVCodecContext* decoder) {
        int received;
        while ((received = avcodec_receive_frame(decoder, frame.get())) == 0) {
            on_frame(index, *frame);
            av_frame_unref(frame.get());
        }
        if (received != AVERROR(EAGAIN) && received != AVERROR_EOF && errors)
            errors->add("decoding stream " + std::to_string(index) + " failed: " + error_text(received));
    };
    const packet_ptr packet = new_packet();
    int read;
    while ((read = av_read_frame(input.get(), packet.get())) == 0) {
        const auto found = decoders.find(packet->stream_index);
        if (found != decoders.end()) {
            const int sent = avcodec_send_packet(found->second.get(), packet.get());
            if (sent < 0 && errors)
                errors->add("decoding stream " + std::to_string(found->first) + " failed: " + error_text(sent));
            receive(found->first, found->second.get());
        }
        av_packet_unref(packet.get());
    }
    if (read != AVERROR_EOF && errors)
        errors->add("reading failed: " + error_text(read));
    for (auto& decoder : decoders) {
        avcodec_send_packet(decoder.second.get(), nullptr);
        receive(decoder.first, decoder.second.get());
    }
}

// The sum of `measure` over the frames decoded from the file's first stream
// of this type.
inline long decoded_total(const boost::filesystem::path& file, AVMediaType type, long (*measure)(const AVFrame&)) {
    input_file input(file);
    const int index = input.first_stream(type);
    if (index < 0)
        throw std::runtime_error(std::string("no ") + av_get_media_type_string(type) + " in " + file.string());
    long total = 0;
    decode_streams(input, {index}, [&](int, const AVFrame& frame) { total += measure(frame); });
    return total;
}

// Samples per channel decoded from the file's first audio stream, as many as
// the ffmpeg tool writes out ("-map 0:a:0 -f f32le"): the encoder delay and
// padding that the container records are taken off.
inline long decoded_samples(const boost::filesystem::path& file) {
    return decoded_total(file, AVMEDIA_TYPE_AUDIO, [](const AVFrame& frame) -> long { return frame.nb_samples; });
}

// Pictures decoded from the file's first video stream, as many as ffprobe
// counts ("-select_streams v:0 -show_entries frame").
inline long decoded_pictures(const boost::filesystem::path& file) {
    return decoded_total(file, AVMEDIA_TYPE_VIDEO, [](const AVFrame&) -> long { return 1; });
}

// What FFmpeg complains about while the file's audio and video streams decode
// whole ("ffmpeg -v error -i file -f null -", which leaves attached pictures
// alone): messages at error level and failed calls; empty for a clean file.
inline std::string decode_errors(const boost::filesystem::path& file) {
    error_log errors;
    try {
        input_file input(file);
        std::vector<int> indexes;
        for (int i = 0; i < input.streams(); ++i) {
            const AVMediaType type = input.parameters(i)->codec_type;
            const bool picture = input.get()->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC;
            if ((type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO) && !picture)
                indexes.push_back(i);
        }
        decode_streams(input, indexes, [](int, const AVFrame&) {}, &errors);
    } catch (const std::exception& error) {
        errors.add(error.what());
    }
    return errors.text();
}

// "size md5" of every packet of the first audio stream as the demuxer gives it,
// what "-map 0:a:0 -c copy -f framemd5" hashes.
inline std::vector<std::string> audio_payloads(const boost::filesystem::path& file) {
    input_file input(file);
    const int index = input.first_stream(AVMEDIA_TYPE_AUDIO);
    if (index < 0)
        throw std::runtime_error("no audio in " + file.string());
    std::vector<std::string> payloads;
    const packet_ptr packet = new_packet();
    while (av_read_frame(input.get(), packet.get()) == 0) {
        if (packet->stream_index == index) {
            uint8_t digest[16];
            av_md5_sum(digest, packet->data, packet->size);
            payloads.push_back(std::to_string(packet->size) + " " + hex_of(digest, sizeof digest));
        }
        av_packet_unref(packet.get());
    }
    return payloads;
}

// A duration or time as ffprobe prints it: seconds with six decimals, or "N/A".
inline std::string probe_time(int64_t time, AVRational time_base) {
    if (time == AV_NOPTS_VALUE)
        return "N/A";
    char text[64];
    std::snprintf(text, sizeof text, "%f", time * av_q2d(time_base));
    return text;
}

// The fields of one stream that the tests read, as ffprobe's -show_streams
// prints them: codec_name, codec_type, bit_rate, DISPOSITION:attached_pic, and
// sample_rate and channels of sound or width and height of pictures.
inline std::map<std::string, std::string> stream_fields(const boost::filesystem::path& file, int index) {
    input_file input(file);
    if (index < 0 || index >= input.streams())
        throw std::runtime_error("no stream " + std::to_string(index) + " in " + file.string());
    const AVStream& stream = *input.get()->streams[index];
    const AVCodecParameters& parameters = *stream.codecpar;
    const AVCodecDescriptor* codec = avcodec_descriptor_get(parameters.codec_id);
    const char* type = av_get_media_type_string(parameters.codec_type);
    std::map<std::string, std::string> fields{
        {"codec_name", codec ? codec->name : "unknown"},
        {"codec_type", type ? type : "unknown"},
        {"bit_rate", parameters.bit_rate > 0 ? std::to_string(parameters.bit_rate) : "N/A"},
        {"DISPOSITION:attached_pic", stream.disposition & AV_DISPOSITION_ATTACHED_PIC ? "1" : "0"},
    };
    if (parameters.codec_type == AVMEDIA_TYPE_AUDIO) {
        fields["sample_rate"] = std::to_string(parameters.sample_rate);
        fields["channels"] = std::to_string(parameters.ch_layout.nb_channels);
    } else if (parameters.codec_type == AVMEDIA_TYPE_VIDEO) {
        fields["width"] = std::to_string(parameters.width);
        fields["height"] = std::to_string(parameters.height);
    }
    return fields;
}

// The container's fields that the tests read, as ffprobe prints them:
// format_name, nb_streams, duration, bit_rate, and tag:major_brand when the
// container has one.
inline std::map<std::string, std::string> container_fields(const boost::filesystem::path& file) {
    input_file input(file);
    const AVFormatContext& context = *input.get();
    std::map<std::string, std::string> fields{
        {"format_name", context.iformat->name},
        {"nb_streams", std::to_string(context.nb_streams)},
        {"duration", probe_time(context.duration, AV_TIME_BASE_Q)},
        {"bit_rate", context.bit_rate > 0 ? std::to_string(context.bit_rate) : "N/A"},
    };
    if (const AVDictionaryEntry* brand = av_dict_get(context.metadata, "major_brand", nullptr, 0))
        fields["tag:major_brand"] = brand->value;
    return fields;
}

// The container's duration, in seconds.
inline double format_duration(const boost::filesystem::path& file) {
    return std::stod(container_fields(file).at("duration"));
}

}  // namespace oracle
}  // namespace qmtest
