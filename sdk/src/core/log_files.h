#pragma once
// Keeps a log folder bounded: the program's own log files of one kind are
// removed once they are old or beyond the newest few.

#include <chrono>
#include <cstddef>
#include <string>

#include <boost/filesystem/path.hpp>

namespace quillmark {

// Removes the regular files in `dir` named `prefix`, a time stamp (digits and
// "_", "-", "+", "UTC") and ".log" that were last written more than `maxAge`
// ago or are not among the newest `keep`. Errors are ignored: a log that
// cannot be tidied is still written.
void prune_log_files(const boost::filesystem::path& dir, const std::string& prefix, std::size_t keep = 19,
                     std::chrono::hours maxAge = std::chrono::hours(24 * 28));

// Makes the log file at `path` readable by its owner alone before a stream
// appends to it: made 0600 when missing, narrowed to 0600 when it is this
// user's with wider modes. A log names every file the program works on.
void make_private_log_file(const boost::filesystem::path& path);

}  // namespace quillmark
