#pragma once
// What an opened container holds: its name, stream count, format names, start
// time, duration and bit rate. Times count in get_time_base() units.

#include <cstdint>
#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

#include "media/interface_base.h"
#include "media/types.h"

namespace quillmark {
namespace media {

class file_info_general : private interface_base {
public:
    typedef std::map<std::string, std::string> metadata_t;

    class Impl : public impl_base {
    public:
        // UTF-8.
        virtual std::string get_file_name() const = 0;
        virtual unsigned int get_streams_count() const = 0;
        virtual unsigned int get_chapters_count() const = 0;
        virtual unsigned int get_programs_count() const = 0;
        // Empty when the container has no input format.
        virtual std::string get_format_name() const = 0;
        virtual std::string get_format_long_name() const = 0;
        virtual int64_t get_start_time() const = 0;
        virtual int64_t get_duration() const = 0;
        virtual int64_t get_file_size() const = 0;
        virtual int get_bit_rate() const = 0;
        virtual metadata_t get_metadata() const = 0;
        virtual dt_rational_t get_time_base() const = 0;
    };

    virtual ~file_info_general() = 0;

    std::wstring get_file_name() const;
    unsigned int get_streams_count() const { return impl_->get_streams_count(); }
    unsigned int get_chapters_count() const { return impl_->get_chapters_count(); }
    unsigned int get_programs_count() const { return impl_->get_programs_count(); }
    std::string get_format_name() const { return impl_->get_format_name(); }
    std::string get_format_long_name() const { return impl_->get_format_long_name(); }
    int64_t get_start_time() const { return impl_->get_start_time(); }
    int64_t get_duration() const { return impl_->get_duration(); }
    int64_t get_file_size() const { return impl_->get_file_size(); }
    int get_bit_rate() const { return impl_->get_bit_rate(); }
    metadata_t get_metadata() const { return impl_->get_metadata(); }
    dt_rational_t get_time_base() const { return impl_->get_time_base(); }

protected:
    // Takes ownership of `impl`.
    explicit file_info_general(Impl* impl) : impl_(impl) {}
    // Deletes the current Impl and takes ownership of `impl`.
    void reset(Impl* impl);

private:
    Impl* impl_;
};

typedef boost::shared_ptr<file_info_general> file_info_general_ptr;

}  // namespace media
}  // namespace quillmark
