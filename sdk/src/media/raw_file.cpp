/*
 * Implements the raw_file muxer. raw_file_impl opens the output file in its constructor, passes
 * each packet's bytes straight to fwrite, and lets go of the file on close(). Both raw_file
 * constructors give the base one raw_file_impl. The const char* constructor first has to reject a
 * null path, so it starts with no impl and sets one afterwards.
 */
#include "media/raw_file.h"

#include <cerrno>
#include <cstdio>

#include <boost/exception/errinfo_file_name.hpp>
#include <boost/shared_ptr.hpp>

#include "core/file.h"

namespace quillmark {
namespace media {

namespace {

class raw_file_impl : public media_muxer::Impl {
public:
    explicit raw_file_impl(const std::string& path) {
        // errno is cleared so that the value read after a failed open comes from that open and not
        // from an earlier call.
        errno = 0;
        file_ = dt_fopen(path, "wb");
        if (!file_ || !file_.get()) {
            const int error = errno;
            file_.reset();
            BOOST_THROW_EXCEPTION(media_muxer::error_create_file()
                                  << boost::errinfo_errno(error) << boost::errinfo_api_function("fopen")
                                  << boost::errinfo_file_name(path));
        }
        // Unbuffered, so that a failed write shows in the call that made it
        // and not in a close that cannot report it.
        std::setvbuf(file_.get(), nullptr, _IONBF, 0);
    }

    void open() override {}

    using media_muxer::Impl::write_packet;
    void write_packet(media_packet_ptr packet, int) override {
        if (!file_)
            BOOST_THROW_EXCEPTION(errors::unexpected());
        if (!packet)
            BOOST_THROW_EXCEPTION(errors::invalid_pointer());
        const int size = packet->get_size();
        // A packet of zero or negative size writes nothing and is not an error; only a packet that
        // has bytes must also have data.
        if (size <= 0)
            return;
        if (!packet->get_data())
            BOOST_THROW_EXCEPTION(errors::invalid_pointer());
        if (std::fwrite(packet->get_data(), 1, size_t(size), file_.get()) != size_t(size)) {
            const int error = errno;
            BOOST_THROW_EXCEPTION(media_muxer::error_write_packet()
                                  << boost::errinfo_errno(error) << boost::errinfo_api_function("fwrite"));
        }
    }

    // Releases the handle. Any later write_packet finds it empty and throws errors::unexpected.
    void close() override { file_.reset(); }

private:
    boost::shared_ptr<FILE> file_;
};

}  // namespace

raw_file::raw_file(const std::string& path) : media_muxer(new raw_file_impl(path)) {}

raw_file::raw_file(const char* path) : media_muxer(nullptr) {
    if (!path)
        BOOST_THROW_EXCEPTION(errors::invalid_pointer());
    reset_impl(new raw_file_impl(path));
}

raw_file::~raw_file() = default;

}  // namespace media
}  // namespace quillmark
