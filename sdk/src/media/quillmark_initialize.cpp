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
    // Fixed limits: left to grow with the largest buffer freed, they let the
    // demuxer's index of a long input, once freed, be made again on the heap
    // in steps that stay resident, and each conversion thread's arena keep
    // tens of megabytes after its job, which no trim hands back.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
    // Two arenas for every thread: glibc otherwise makes one per thread up to
    // eight per core and never frees them, and each thread that ever worked
    // (pool workers, decoders, the renderer's) keeps its arena's working set
    // after its job. The threads that convert allocate per packet and frame
    // from buffer pools, so sharing costs them no measurable time.
    mallopt(M_ARENA_MAX, 2);
#endif
}

}  // namespace quillmark
