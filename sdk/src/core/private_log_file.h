#pragma once

#include <boost/filesystem/path.hpp>

namespace quillmark {

// Makes the log file at `path` readable by its owner alone before a stream
// appends to it: made 0600 when missing, narrowed to 0600 when it is this
// user's with wider modes. A log names every file the program works on.
void make_private_log_file(const boost::filesystem::path& path);

}  // namespace quillmark
