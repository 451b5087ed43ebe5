#include "ffmpeg/initialize_ffmpeg.h"

extern "C" {
#include <libavutil/log.h>
}

namespace quillmark {

bool InitializeFFMPEG::initialized = false;

InitializeFFMPEG::InitializeFFMPEG() {
    if (initialized)
        return;
    // Formats and codecs register themselves and FFmpeg locks for itself, so
    // only the log level is left to choose.
    av_log_set_level(AV_LOG_INFO);
    initialized = true;
}

namespace {
InitializeFFMPEG initializeFFMPEG;
}  // namespace

}  // namespace quillmark
