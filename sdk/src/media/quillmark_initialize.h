#pragma once

namespace quillmark {

// Library start-up, called once by the entry point. Encoders register
// themselves before main and do not depend on it.
void quillmark_initialize();

}  // namespace quillmark
