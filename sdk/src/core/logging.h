#pragma once
// Points the stream log's error, warning and info channels at one file per run.

#include <memory>
#include <string>

namespace quillmark {

class Logging {
public:
    struct Impl;

    // Opens "<dir>/quillmark_<UTC stamp>.log" (dir must exist) and points the
    // channels at it. A file that cannot be created is reported once on
    // standard error; the channels then drop their records.
    static void initialize(const std::string& dir);
    // The path chosen by the last initialize; empty before.
    static std::string logFile();

private:
    static std::unique_ptr<Impl> impl;
};

}  // namespace quillmark
