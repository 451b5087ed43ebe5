#pragma once

#include <ostream>
#include <system_error>

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

namespace quillmark {

// A log file open to append, readable by its owner alone: a log names every
// file the program works on.
struct PrivateLogFile {
    boost::filesystem::path path;          // the name written to
    boost::shared_ptr<std::ostream> stream;  // never null; failed when the file could not be opened
    std::error_code error;                 // why it could not
};

// Opens the log at `path` to append: made 0600 when missing. Its folder is
// reached by the trusted walk, and nothing is written through a link or into a
// file that is not the user's own and private: with anything else at the name
// (a file of the user's that others may read included, left as it is), a fresh
// name beside it is taken.
PrivateLogFile open_private_log_file(const boost::filesystem::path& path);

}  // namespace quillmark
