#include "media/quillmark_initialize.h"

#include <cstdlib>
#include <ctime>

namespace quillmark {

void quillmark_initialize() { std::srand(static_cast<unsigned>(std::time(nullptr))); }

}  // namespace quillmark
