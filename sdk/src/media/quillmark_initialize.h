#pragma once

namespace quillmark {

// Library start-up, called once by the entry point, first: it also fixes the
// allocator's limits for large buffers. Encoders register themselves before
// main and do not depend on it.
void quillmark_initialize();

}  // namespace quillmark
