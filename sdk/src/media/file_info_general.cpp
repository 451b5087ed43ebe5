/*
 * Out-of-line members of the container description facade, which owns and deletes its Impl.
 */
#include "media/file_info_general.h"

#include "core/encoding.h"

namespace quillmark {
namespace media {

file_info_general::~file_info_general() {
    delete impl_;
    impl_ = nullptr;
}

std::wstring file_info_general::get_file_name() const {
    return utf8_to_utf16(impl_->get_file_name());
}

void file_info_general::reset(Impl* impl) {
    // Same pointer: deleting it first would leave impl_ dangling.
    if (impl == impl_)
        return;
    delete impl_;
    impl_ = impl;
}

}  // namespace media
}  // namespace quillmark
