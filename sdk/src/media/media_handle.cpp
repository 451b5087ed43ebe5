/*
 * Builds media handles. create copies the caller's demuxer pointer into a private subclass whose
 * implementation stores it and returns it from both get_media_splitter overloads, so the handle
 * keeps that demuxer alive. The destructor deletes the owned implementation.
 */
#include "media/media_handle.h"

#include <boost/make_shared.hpp>

namespace quillmark {
namespace media {

namespace {

class media_handle_impl : public media_handle::Impl {
public:
    explicit media_handle_impl(media_splitter_ptr splitter) : splitter_(std::move(splitter)) {}

    media_splitter_ptr get_media_splitter() override { return splitter_; }
    media_splitter_ptr get_media_splitter() const override { return splitter_; }

private:
    media_splitter_ptr splitter_;
};

class media_handle_ : public media_handle {
public:
    // The subclass exists because media_handle is abstract through its pure virtual destructor and
    // its constructor is protected; it supplies the implementation that base takes ownership of.
    explicit media_handle_(media_splitter_ptr splitter) : media_handle(new media_handle_impl(std::move(splitter))) {}
};

}  // namespace

media_handle_ptr media_handle::create(media_splitter_ptr& splitter) {
    return boost::make_shared<media_handle_>(splitter);
}

media_handle::~media_handle() {
    delete impl_;
    impl_ = nullptr;
}

}  // namespace media
}  // namespace quillmark
