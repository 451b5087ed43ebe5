#pragma once
// Value types shared by the whole media library. The enumerations follow
// FFmpeg's numbering value for value, so they cross into FFmpeg unchanged; the
// FFmpeg side pins each named value with a static_assert.

#include <cstdint>

namespace quillmark {

// A rational number; 0/1 by default.
struct dt_rational_t {
    int num = 0;
    int den = 1;
};

inline bool operator==(const dt_rational_t& a, const dt_rational_t& b) { return a.num == b.num && a.den == b.den; }
inline bool operator!=(const dt_rational_t& a, const dt_rational_t& b) { return !(a == b); }

// A time stamp in the units of its time base.
typedef int64_t dt_ts_t;

namespace media {

enum dt_media_type_t : int {
    DT_MEDIA_TYPE_UNKNOWN = -1,
    DT_MEDIA_TYPE_VIDEO = 0,
    DT_MEDIA_TYPE_AUDIO = 1,
    DT_MEDIA_TYPE_DATA = 2,
    DT_MEDIA_TYPE_SUBTITLE = 3,
    DT_MEDIA_TYPE_ATTACHMENT = 4,
};

// FFmpeg codec ids; only the ones the library names are listed, every other
// value passes through as the FFmpeg id of that number.
enum dt_codec_id_t : int {
    DT_CODEC_ID_NONE = 0,
    DT_CODEC_ID_MJPEG = 7,
    DT_CODEC_ID_H264 = 27,
    DT_CODEC_ID_PCM_S16LE = 65536,
    DT_CODEC_ID_MP3 = 86017,
    DT_CODEC_ID_AAC = 86018,
    DT_CODEC_ID_AC3 = 86019,
    DT_CODEC_ID_VORBIS = 86021,
    DT_CODEC_ID_FLAC = 86028,
    DT_CODEC_ID_NELLYMOSER = 86049,
    DT_CODEC_ID_MOV_TEXT = 94213,
    DT_CODEC_ID_ASS = 94230,
};

enum dt_sample_format_t : int {
    DT_SAMPLE_FMT_NONE = -1,
    DT_SAMPLE_FMT_U8 = 0,
    DT_SAMPLE_FMT_S16 = 1,
    DT_SAMPLE_FMT_S32 = 2,
    DT_SAMPLE_FMT_FLT = 3,
    DT_SAMPLE_FMT_DBL = 4,
    DT_SAMPLE_FMT_U8P = 5,
    DT_SAMPLE_FMT_S16P = 6,
    DT_SAMPLE_FMT_S32P = 7,
    DT_SAMPLE_FMT_FLTP = 8,
    DT_SAMPLE_FMT_DBLP = 9,
};

enum dt_pixel_format_t : int {
    DT_PIX_FMT_NONE = -1,
    DT_PIX_FMT_YUV420P = 0,
    DT_PIX_FMT_RGB24 = 2,
    DT_PIX_FMT_YUVJ420P = 12,
};

}  // namespace media
}  // namespace quillmark
