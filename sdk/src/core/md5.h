#pragma once
// MD5 message digest (RFC 1321), incremental.

#include <climits>
#include <cstdint>

namespace quillmark {

typedef unsigned char md5_byte_t;
typedef std::uint32_t md5_word_t;

struct md5_state_t {
    md5_word_t count[2];  // bits processed, low word first
    md5_word_t abcd[4];   // chaining words A, B, C, D
    md5_byte_t buf[64];   // a partial block
};

void md5_init(md5_state_t* state);
// Hashes `nbytes` bytes; the count must not be negative.
void md5_append(md5_state_t* state, const md5_byte_t* data, int nbytes);
// Pads, writes the 16-byte digest and leaves `state` finished.
void md5_finish(md5_state_t* state, md5_byte_t digest[16]);
// Runs the compression function over one 64-byte block.
void md5_process(md5_state_t* state, const md5_byte_t* block);

// md5_append for any length, in pieces of at most `max_piece` bytes, so that
// sizes beyond the range of int hash correctly.
void md5_append_large(md5_state_t* state, const md5_byte_t* data, unsigned long size,
                      unsigned long max_piece = INT_MAX);

}  // namespace quillmark
