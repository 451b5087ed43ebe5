#pragma once

namespace quillmark {

// Library start-up, called once by the entry point, first: it also sets the
// allocator's arenas and its limits for large buffers. Encoders register
// themselves before main and do not depend on it.
void quillmark_initialize();

}  // namespace quillmark
