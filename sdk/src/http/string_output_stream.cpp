/*
 * Appends each write to the creator's string stream; without a stream the bytes are dropped but
 * still reported as taken.
 */
#include "http/string_output_stream.h"

#include <utility>

namespace quillmark {

StringOutputStream::StringOutputStream(boost::shared_ptr<std::stringstream> text) : text_(std::move(text)) {}

unsigned long StringOutputStream::write(unsigned long size, char* data) {
    if (text_)
        text_->write(data, static_cast<std::streamsize>(size));
    return size;
}

void StringOutputStream::flush() {
    if (text_)
        text_->flush();
}

}  // namespace quillmark
