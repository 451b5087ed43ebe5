/*
 * Fills a writable packet's buffer. One set_data stores a shared array as given; the other wraps a
 * raw pointer by copying it into allocator memory, taking it over or borrowing it, so the deleter
 * stored with the packet's data matches who owns the bytes.
 */
#include "media/common_media_packet2_impl.h"

#include <cstring>

#include "media/errors.h"

namespace quillmark {
namespace media {

common_media_packet2_impl::common_media_packet2_impl(allocate_function allocate, free_function free)
    : stored_packet_impl(0, true), allocate_(allocate), free_(free) {}

void common_media_packet2_impl::setter::set_data(boost::shared_array<uint8_t> data, size_t size) {
    // The swap hands the old array to the parameter, which releases it when the call returns.
    impl_->data_.swap(data);
    impl_->size_ = static_cast<int>(size);
}

void common_media_packet2_impl::setter::set_data(uint8_t* data, size_t size, dt_own_buffer_t mode) {
    // The deleters capture the free function itself, not the Impl: the array
    // may outlive the packet.
    free_function free = impl_->free_;
    auto free_with_packet_function = [free](uint8_t* buffer) {
        if (free)
            free(&buffer);
    };
    boost::shared_array<uint8_t> array;
    switch (mode) {
    case DT_OWN_BUFFER_COPY: {
        if (!impl_->allocate_)
            BOOST_THROW_EXCEPTION(errors::invalid_operation());
        uint8_t* copy = nullptr;
        // A zero size copies nothing and stores a null array with size 0.
        if (size != 0) {
            copy = impl_->allocate_(size);
            std::memcpy(copy, data, size);
        }
        array.reset(copy, free_with_packet_function);
        break;
    }
    case DT_OWN_BUFFER_TAKE:
        array.reset(data, free_with_packet_function);
        break;
    case DT_OWN_BUFFER_BORROW:
        array.reset(data, [](uint8_t*) {});
        break;
    // An unknown mode leaves the packet's data and size as they were.
    default:
        return;
    }
    set_data(array, size);
}

}  // namespace media
}  // namespace quillmark
