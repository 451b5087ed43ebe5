#include "media/quillmark_initialize.h"

#include <cstdlib>
#include <ctime>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace quillmark {

void quillmark_initialize() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
#ifdef __GLIBC__
    // Two arenas for every thread: glibc otherwise makes one per thread up to
    // eight per core and never frees them, and each thread that ever worked
    // (pool workers, decoders, the renderer's) keeps its arena's working set
    // after its job. The threads that convert allocate per packet and frame
    // from buffer pools, so sharing costs them no measurable time.
    mallopt(M_ARENA_MAX, 2);
    // Blocks from 1 MiB up are mapped: the demuxer's index of a long input
    // grows past that by reallocation, which a mapping does in place, where
    // on the heap each step would leave the last copy resident. Everything a
    // conversion allocates per chunk (a second of decoded sound is 384 KiB at
    // 48 kHz stereo) stays well below it, on the heap: mapped, each chunk's
    // pages would be faulted in anew, a tenth of a transcode's time. Free
    // space is handed back from the top of the heap past 4 MiB, so that a
    // chunk freed and made again does not go back and forth to the system;
    // the trim after the work ends hands back the rest.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

}  // namespace quillmark
