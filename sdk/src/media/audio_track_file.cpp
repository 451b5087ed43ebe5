/*
 * Opens the file through the demuxer, picks its first stream whose decoder description is audio,
 * and from then on reads only that stream. read_audio pulls packets on demand, decodes them and
 * pushes the blocks into a resampling converter until it holds the requested sample count. It then
 * pops a chunk timed by its own sample count. Packets pass through a queue that read_next_packet
 * fills, and with looping it rewinds the demuxer at the end of the file. seek rebuilds the decoder
 * and converter and clears the end flags.
 */
#include "media/audio_track_file.h"

#include <algorithm>

#include <boost/make_shared.hpp>

#include "media/audio_convert_utils.h"
#include "media/media_splitter_creator.h"

namespace quillmark {
namespace media {

// Takes the first stream whose decoder description reports audio; the loop stops as soon as one is
// found.
audio_track_file::audio_track_file(const std::string& path, const audio_format* output_format, bool loop)
    : loop_(loop) {
    try {
        splitter_ = media_splitter_creator::create(path.c_str());
        const unsigned streams = splitter_->get_file_info()->get_streams_count();
        stream_info_ptr stream;
        for (unsigned i = 0; i < streams && !stream; ++i) {
            stream_info_ptr candidate = splitter_->get_stream_info(i);
            decoder_info_ptr info = candidate->get_decoder_info();
            if (info && info->get_codec_type() == DT_MEDIA_TYPE_AUDIO) {
                stream = candidate;
                decoder_info_ = info;
                stream_index_ = static_cast<int>(i);
            }
        }
        if (!stream)
            throw error("no audio");
        // The other streams' packets (a video's, mostly) would be read only
        // to be dropped.
        splitter_->read_only(static_cast<unsigned>(stream_index_));
        make_decoder();
        // The converter goes from decoder_format_, set by make_decoder, to output_format_. With no
        // format given, both describe the same format.
        output_format_ = output_format ? output_format->clone() : decoder_->get_output_format()->clone();
        converter_ = audio_convert_utils::create_resample_convert(output_format_.get(), decoder_format_.get());
        // Example: a stream duration of 441000 in time base 1/44100 gives 441000 × 1 / 44100 ×
        // 1000 = 10000 ms. A zero denominator leaves the duration at 0.
        const dt_rational_t time_base = stream->get_time_base();
        if (time_base.den != 0)
            duration_ = static_cast<double>(stream->get_duration()) * time_base.num / time_base.den * 1000.0;
    } catch (const media_splitter::error&) {
        throw error("media_splitter fail");
    }
}

audio_track_file::~audio_track_file() {
    packets_.clear();
    converter_.reset();
    decoder_.reset();
    output_format_.reset();
    decoder_info_.reset();
    splitter_.reset();
}

// The old decoder is released before the new one is made. decoder_format_ is refreshed so that a
// converter built afterwards matches it.
void audio_track_file::make_decoder() {
    decoder_.reset();
    decoder_ = audio_decoder::create(dynamic_cast<const audio_decoder_info*>(decoder_info_.get()));
    if (!decoder_)
        throw error("no decoder");
    decoder_format_ = decoder_->get_output_format();
}

// Returns true for any packet read, even one of another stream that is dropped, so callers loop on
// the queue rather than on the result. With looping, an empty read rewinds to 0 once; a second
// empty read in a row ends the track until the next seek.
bool audio_track_file::read_next_packet() {
    while (!at_end_) {
        media_packet_ptr packet = splitter_->read_packet();
        if (packet) {
            just_rewound_ = false;
            if (packet->get_stream_index() == stream_index_)
                packets_.push(packet);
            return true;
        }
        // A pass that gave no packet at all would rewind for ever.
        if (!loop_ || just_rewound_) {
            at_end_ = true;
            break;
        }
        splitter_->seek(0);
        just_rewound_ = true;
    }
    return false;
}

// Reads until the queue holds a packet or the input ends; the pop below is only reached with a
// packet waiting.
media_packet_ptr audio_track_file::take_next_packet() {
    while (packets_.empty())
        if (!read_next_packet())
            return media_packet_ptr();
    media_packet_ptr packet;
    packets_.wait_and_pop(packet);
    return packet;
}

// An empty remainder is not pushed, but the converter is flushed either way.
void audio_track_file::drain() {
    if (drained_)
        return;
    drained_ = true;
    audio_data_ptr rest = decoder_->drain();
    if (rest->get_samples_count() > 0)
        converter_->push_back(rest.get());
    converter_->flush();
}

// Example: at 48000 Hz, 10 ms asks for 48000 × 10 / 1000 + 0.5 = 480.5, truncated to 480 samples.
audio_data_timed_ptr audio_track_file::read_audio(double ms) {
    const int want = static_cast<int>(output_format_->get_sample_rate() * ms / 1000 + 0.5);
    while (converter_->get_samples_count() < want) {
        media_packet_ptr packet = take_next_packet();
        if (!packet) {
            drain();
            break;
        }
        // Chunks are timed by their sample count, not by the decoder.
        audio_data_ptr block = decoder_->decode_timed(packet)->data;
        if (block && block->get_samples_count() > 0)
            converter_->push_back(block.get());
    }
    // Null when ms rounds to zero samples or nothing is left after draining. Otherwise the last
    // chunk may hold fewer samples than want.
    if (std::min(want, converter_->get_samples_count()) <= 0)
        return audio_data_timed_ptr();
    audio_data_timed_ptr chunk = boost::make_shared<audio_data_timed>();
    chunk->data = converter_->pop_front(want);
    // Example: 480 samples at 48000 Hz last 10 ms. The position advances by exactly that, so
    // positions follow the samples handed out.
    chunk->duration = chunk->data->get_samples_count() * 1000.0 / output_format_->get_sample_rate();
    chunk->position = current_position_;
    current_position_ += chunk->duration;
    return chunk;
}

double audio_track_file::skip(double ms) {
    read_audio(ms);
    return current_position_;
}

double audio_track_file::seek(double ms) {
    packets_.clear();
    // A fresh decoder and converter: nothing from before the seek may leak
    // into what follows it, libswresample's filter history included.
    make_decoder();
    converter_ = audio_convert_utils::create_resample_convert(output_format_.get(), decoder_format_.get());
    at_end_ = false;
    drained_ = false;

    const dt_rational_t time_base = splitter_->get_file_info()->get_time_base();
    double target = std::max(0.0, ms);
    double position = ms;
    // Looping wraps the target into the file: with a duration of 10000 ms, 25000 becomes 25000 -
    // 10000 × 2 = 5000, while the reported position stays 25000. Without looping, a target past
    // the end is clamped, position included.
    if (loop_ && duration_ > 0) {
        target -= duration_ * static_cast<int>(target / duration_);
    } else if (target > duration_) {
        target = duration_;
        position = duration_;
    }
    // Seeks in the file's time base, not the stream's that set the duration. A zero numerator
    // returns 0 without seeking or moving the position.
    if (time_base.num == 0)
        return 0;
    current_position_ = position;
    // Example: time base 1/1000 and a target of 5000 ms give 1000 × 5 / 1 = 5000.
    splitter_->seek(static_cast<dt_ts_t>(time_base.den * (target / 1000) / time_base.num));
    return current_position_;
}

}  // namespace media
}  // namespace quillmark
