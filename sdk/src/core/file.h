#pragma once
// Opening files by UTF-8 path, with the missing parent folders created first.

#include <cstdio>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

namespace quillmark {

// Closes a non-null FILE when its last owner lets go.
struct fclose__ {
    void operator()(FILE* file) const;
};

// Creates the parent folders of `path` (UTF-8), then fopen()s it with `mode`.
// A folder that cannot be made (or a path that cannot be read) is logged as a
// warning and gives an empty pointer; a failed fopen gives a pointer holding null.
boost::shared_ptr<FILE> dt_fopen(const std::string& path, const std::string& mode);
boost::shared_ptr<FILE> dt_fopen(const std::wstring& path, const std::wstring& mode);
boost::shared_ptr<FILE> dt_fopen(const std::wstring& path, const std::string& mode);

// Every byte from the current position to the end; stops at a read error.
std::vector<unsigned char> readWholeFile(FILE* file);
// Writes `data` as one block; true when all of it was written.
bool writeFile(const std::vector<unsigned char>& data, FILE* file);

}  // namespace quillmark
