/*
 * Computes MD5 digests incrementally. md5_init sets the bit count and chaining words, and
 * md5_append gathers bytes in state->buf, handing each full 64-byte block to md5_process.
 * md5_finish appends padding and the bit count through md5_append, then writes the chaining words
 * out as the digest. md5_append_large splits long inputs into pieces md5_append can take. The bit
 * count in state->count also tells md5_append how many bytes of state->buf are filled.
 */
#include "core/md5.h"

#include <algorithm>
#include <cstring>

namespace quillmark {

namespace {

// floor(2^32 * |sin(i + 1)|)
constexpr md5_word_t sineTable[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Rotation amounts, indexed by round (step / 16) and by step % 4.
constexpr int shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

md5_word_t rotateLeft(md5_word_t x, int bits)
{
    return (x << bits) | (x >> (32 - bits));
}

// Words are little-endian: the bytes 01 02 03 04 read as 0x04030201, and writeLittleEndian stores
// them back in that order.
md5_word_t readLittleEndian(const md5_byte_t* bytes)
{
    return static_cast<md5_word_t>(bytes[0]) | static_cast<md5_word_t>(bytes[1]) << 8 |
           static_cast<md5_word_t>(bytes[2]) << 16 | static_cast<md5_word_t>(bytes[3]) << 24;
}

void writeLittleEndian(md5_word_t word, md5_byte_t* bytes)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<md5_byte_t>(word >> (8 * i));
}

}  // namespace

void md5_init(md5_state_t* state)
{
    state->count[0] = state->count[1] = 0;
    state->abcd[0] = 0x67452301;
    state->abcd[1] = 0xefcdab89;
    state->abcd[2] = 0x98badcfe;
    state->abcd[3] = 0x10325476;
}

void md5_process(md5_state_t* state, const md5_byte_t* block)
{
    md5_word_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = readLittleEndian(block + 4 * i);

    md5_word_t a = state->abcd[0];
    md5_word_t b = state->abcd[1];
    md5_word_t c = state->abcd[2];
    md5_word_t d = state->abcd[3];

    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        md5_word_t f;
        int k;
        // Round 0 takes the block words in order, and rounds 1 to 3 step through them by 5, 3 and
        // 7 from an offset: step 16 gives k 1, step 17 gives 6, step 32 gives 5 and step 48 gives
        // 0.
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            k = step;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            k = (5 * step + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            k = (3 * step + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            k = (7 * step) % 16;
            break;
        }
        const md5_word_t rotated = rotateLeft(a + f + x[k] + sineTable[step], shifts[round][step % 4]);
        // The four words shift one place each step: the new b is the old b plus the rotated sum,
        // and the old a drops out.
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }

    // Adding the block's result to the saved words chains each block into the next.
    state->abcd[0] += a;
    state->abcd[1] += b;
    state->abcd[2] += c;
    state->abcd[3] += d;
}

void md5_append(md5_state_t* state, const md5_byte_t* data, int nbytes)
{
    if (nbytes <= 0)
        return;

    std::size_t remaining = static_cast<std::size_t>(nbytes);
    // The number of bytes already waiting in state->buf comes from the bit count as it stood
    // before this call: after 70 bytes the count is 560 bits, and 560 / 8 % 64 gives 6.
    std::size_t buffered = (state->count[0] >> 3) & 63;

    // The count is kept as one 64-bit sum split over two words, so a carry out of the low word
    // reaches the high word.
    const std::uint64_t bits = (static_cast<std::uint64_t>(state->count[1]) << 32 | state->count[0]) +
                               static_cast<std::uint64_t>(remaining) * 8;
    state->count[0] = static_cast<md5_word_t>(bits);
    state->count[1] = static_cast<md5_word_t>(bits >> 32);

    // A partial block is filled first and is hashed only once it reaches 64 bytes; until then its
    // bytes wait for a later call.
    if (buffered > 0) {
        const std::size_t taken = std::min(remaining, 64 - buffered);
        std::memcpy(state->buf + buffered, data, taken);
        data += taken;
        remaining -= taken;
        buffered += taken;
        if (buffered < 64)
            return;
        md5_process(state, state->buf);
    }

    // Whole blocks are hashed straight from the caller's data, without a copy.
    for (; remaining >= 64; data += 64, remaining -= 64)
        md5_process(state, data);

    if (remaining > 0)
        std::memcpy(state->buf, data, remaining);
}

void md5_finish(md5_state_t* state, md5_byte_t digest[16])
{
    static const md5_byte_t padding[64] = {0x80};

    // The length is captured before padding, because the padding's own appends raise the count.
    md5_byte_t length[8];
    writeLittleEndian(state->count[0], length);
    writeLittleEndian(state->count[1], length + 4);

    // Pad to 56 bytes modulo 64, leaving room for the bit count.
    const int buffered = static_cast<int>((state->count[0] >> 3) & 63);
    // Padding brings the buffered bytes to 56 mod 64. With 10 bytes waiting it adds 46; with 55 it
    // adds just the first padding byte; with 56, (55 - 56) & 63 plus 1 adds a whole 64.
    md5_append(state, padding, ((55 - buffered) & 63) + 1);
    md5_append(state, length, 8);

    for (int i = 0; i < 4; ++i)
        writeLittleEndian(state->abcd[i], digest + 4 * i);
}

void md5_append_large(md5_state_t* state, const md5_byte_t* data, unsigned long size, unsigned long max_piece)
{
    // A max_piece of 0 is raised to 1 and one above INT_MAX is lowered to it, so each cast to int
    // stays positive.
    const unsigned long piece = std::min<unsigned long>(std::max<unsigned long>(max_piece, 1), INT_MAX);
    while (size > 0) {
        const unsigned long now = std::min(size, piece);
        md5_append(state, data, static_cast<int>(now));
        data += now;
        size -= now;
    }
}

}  // namespace quillmark
