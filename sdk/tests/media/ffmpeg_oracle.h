#pragma once
// FFmpeg's own API as the media tests' oracle: inputs opened and probed, and
// their first picture decoded.

#include <memory>
#include <stdexcept>
#include <string>

#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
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

private:
    AVFormatContext* context_ = nullptr;
};

// The first picture the stream's decoder puts out, as the decoder left it
// (rows may carry padding).
inline boost::shared_ptr<AVFrame> decode_first_picture(const boost::filesystem::path& file) {
    input_file input(file);
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        throw std::runtime_error("no video in " + file.string());
    const AVCodec* codec = avcodec_find_decoder(input.parameters(index)->codec_id);
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> decoder(
        avcodec_alloc_context3(codec), [](AVCodecContext* c) { avcodec_free_context(&c); });
    avcodec_parameters_to_context(decoder.get(), input.parameters(index));
    decoder->thread_count = 1;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        throw std::runtime_error("cannot open the decoder");

    boost::shared_ptr<AVFrame> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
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

}  // namespace oracle
}  // namespace qmtest
