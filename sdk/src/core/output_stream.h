#pragma once
// The byte sink of the libraries: downloads, response bodies, hashing decorators.

namespace quillmark {

class OutputStream {
public:
    virtual ~OutputStream() = default;

    // Returns the number of bytes the sink took, which may be fewer than `size`.
    virtual unsigned long write(unsigned long size, char* data) = 0;
    virtual void close() = 0;
    virtual void flush() = 0;
};

}  // namespace quillmark
