/*
 * Each constructor hands media_splitter a new av_media_splitter_impl, built from a file path, from
 * an input stream with or without a format name, or from an already opened FFmpeg format context.
 * This class adds no behaviour of its own beyond choosing which impl constructor runs.
 */
#include "ffmpeg/ff_media_splitter.h"

#include "ffmpeg/av_media_splitter_impl.h"

namespace quillmark {
namespace media {

ff_media_splitter::ff_media_splitter(const char* path) : media_splitter(new av_media_splitter_impl(path)) {}

ff_media_splitter::ff_media_splitter(InputStreamPtr stream)
    : media_splitter(new av_media_splitter_impl(std::move(stream))) {}

ff_media_splitter::ff_media_splitter(InputStreamPtr stream, std::string format)
    : media_splitter(new av_media_splitter_impl(std::move(stream), format)) {}

ff_media_splitter::ff_media_splitter(AVFormatContextPtr context)
    : media_splitter(new av_media_splitter_impl(std::move(context))) {}

ff_media_splitter::~ff_media_splitter() = default;

}  // namespace media
}  // namespace quillmark
