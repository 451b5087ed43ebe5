/*
 * Wraps an output stream so that every write is fed to an MD5 state before it is passed on. hash()
 * finishes a copy of that state, so a digest can be taken mid-stream and writing can continue.
 */
#include "core/hash_output_stream.h"

#include <boost/make_shared.hpp>

namespace quillmark {

boost::shared_ptr<HashOutputStream> HashOutputStream::createMd5HashStream(const boost::shared_ptr<OutputStream>& next)
{
    return boost::make_shared<Md5HashOutputStream>(next);
}

Md5HashOutputStream::Md5HashOutputStream(const boost::shared_ptr<OutputStream>& next) : next_(next)
{
    md5_init(&state_);
}

unsigned long Md5HashOutputStream::write(unsigned long size, char* data)
{
    md5_append_large(&state_, reinterpret_cast<const md5_byte_t*>(data), size);
    // With no wrapped stream, every byte counts as taken.
    return next_ ? next_->write(size, data) : size;
}

void Md5HashOutputStream::close()
{
    if (next_)
        next_->close();
}

void Md5HashOutputStream::flush()
{
    if (next_)
        next_->flush();
}

std::vector<unsigned char> Md5HashOutputStream::hash()
{
    // Finishing changes the state, so finish a copy and keep hashing the original.
    md5_state_t finished = state_;
    // An MD5 digest is always 16 bytes.
    std::vector<unsigned char> digest(16);
    md5_finish(&finished, digest.data());
    return digest;
}

}  // namespace quillmark
