#pragma once
// A sink that collects a response body in a string stream shared with its creator.

#include <sstream>

#include <boost/shared_ptr.hpp>

#include "core/output_stream.h"

namespace quillmark {

class StringOutputStream : public OutputStream {
public:
    // `text` may be empty: the bytes are then dropped.
    explicit StringOutputStream(boost::shared_ptr<std::stringstream> text);

    // Appends the bytes; returns `size` in every case.
    unsigned long write(unsigned long size, char* data) override;
    void close() override {}
    void flush() override;

private:
    boost::shared_ptr<std::stringstream> text_;
};

}  // namespace quillmark
