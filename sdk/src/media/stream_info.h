/*
 * Declares stream_info, a read-only view of one stream. Every getter forwards to an Impl that a
 * derived class passes in at construction. stream_info owns that Impl and deletes it when
 * destroyed. Callers share descriptions as stream_info_ptr.
 */
#pragma once
// One stream of a container, as it was when the description was made. Times
// count in the stream's own time base.

#include <cstdint>
#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

#include "media/decoder_info.h"
#include "media/interface_base.h"
#include "media/types.h"

namespace quillmark {
namespace media {

class stream_info;
typedef boost::shared_ptr<stream_info> stream_info_ptr;

class stream_info : private interface_base {
public:
    // get_metadata returns this string-to-string map behind a shared pointer, as the Impl supplies
    // it.
    typedef std::map<std::string, std::string> metadata_t;
    typedef boost::shared_ptr<metadata_t> metadata_ptr;

    class Impl : public impl_base {
    public:
        virtual int get_index() const = 0;
        // The container's own stream id.
        virtual int get_id() const = 0;
        virtual dt_rational_t get_frame_rate() const = 0;
        virtual int64_t get_first_dts() const = 0;
        virtual dt_rational_t get_time_base() const = 0;
        virtual int64_t get_start_time() const = 0;
        virtual int64_t get_duration() const = 0;
        virtual std::string get_language() const = 0;
        // 0 when the container does not say.
        virtual int64_t get_frames_count() const = 0;
        virtual dt_rational_t get_sample_aspect_ratio() const = 0;
        virtual metadata_ptr get_metadata() const = 0;
        virtual dt_rational_t get_avg_frame_rate() const = 0;
        virtual decoder_info_ptr get_decoder_info() const = 0;
    };

    // The destructor is pure virtual, which keeps stream_info abstract, yet it is defined in
    // stream_info.cpp, where it deletes impl_.
    virtual ~stream_info() = 0;

    int get_index() const { return impl_->get_index(); }
    int get_id() const { return impl_->get_id(); }
    dt_rational_t get_frame_rate() const { return impl_->get_frame_rate(); }
    int64_t get_first_dts() const { return impl_->get_first_dts(); }
    dt_rational_t get_time_base() const { return impl_->get_time_base(); }
    int64_t get_start_time() const { return impl_->get_start_time(); }
    int64_t get_duration() const { return impl_->get_duration(); }
    std::string get_language() const { return impl_->get_language(); }
    int64_t get_frames_count() const { return impl_->get_frames_count(); }
    dt_rational_t get_sample_aspect_ratio() const { return impl_->get_sample_aspect_ratio(); }
    metadata_ptr get_metadata() const { return impl_->get_metadata(); }
    dt_rational_t get_avg_frame_rate() const { return impl_->get_avg_frame_rate(); }
    decoder_info_ptr get_decoder_info() const { return impl_->get_decoder_info(); }

protected:
    // Takes ownership of `impl`.
    explicit stream_info(Impl* impl) : impl_(impl) {}

private:
    // impl_ is owned here and never checked for null, so every getter needs the non-null Impl
    // given at construction.
    Impl* impl_;
};

}  // namespace media
}  // namespace quillmark
