#pragma once
// Encodes test bodies with python's gzip and zlib modules, an outside oracle
// for the decoders.

#include <cstdlib>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace qmtest {

// Encodes with python's gzip and zlib modules: each argument after the two
// file names is one coding, applied in the order given.
inline const char* const kEncoder = R"(import gzip, sys, zlib
data = open(sys.argv[1], 'rb').read()
for coding in sys.argv[3:]:
    if coding == 'gzip':
        data = gzip.compress(data)
    elif coding == 'zlib':
        data = zlib.compress(data)
    elif coding == 'raw':
        packer = zlib.compressobj(wbits=-15)
        data = packer.compress(data) + packer.flush()
    else:
        sys.exit('unknown coding ' + coding)
open(sys.argv[2], 'wb').write(data)
)";

class Encoder {
public:
    Encoder() { qmtest::write_file(folder_.path() / "encode.py", kEncoder); }

    // `plain` with the codings of `applied` applied one after the other by python.
    std::string encode(const std::string& plain, const std::vector<std::string>& applied) const {
        std::string command = "python3 " + quoted("encode.py") + " " + quoted("plain") + " " + quoted("encoded");
        for (const std::string& coding : applied)
            command += " " + coding;
        return run(plain, command);
    }

    // `plain` as the gzip program compresses it from a named file (its header then carries the name).
    std::string gzipProgram(const std::string& plain) const {
        return run(plain, "gzip -c " + quoted("plain") + " > " + quoted("encoded"));
    }

private:
    std::string quoted(const char* name) const { return "'" + (folder_.path() / name).string() + "'"; }

    std::string run(const std::string& plain, const std::string& command) const {
        qmtest::write_file(folder_.path() / "plain", plain);
        boost::filesystem::remove(folder_.path() / "encoded");
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return qmtest::read_file(folder_.path() / "encoded");
    }

    qmtest::TempDir folder_{"decompressor"};
};

}  // namespace qmtest
