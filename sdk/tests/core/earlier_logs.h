#pragma once
// The logs that earlier runs left in a log folder: more than a tidy folder
// would keep, and weeks old. A start of the log must leave every one of them.

#include <ctime>
#include <functional>
#include <map>
#include <string>

#include <boost/filesystem.hpp>

#include "support/test_support.h"

namespace qmtest {

class EarlierLogs {
public:
    // 25 files named by `name(i)`, each holding its own name and last written
    // 30 + i days ago.
    EarlierLogs(const boost::filesystem::path& folder, const std::function<std::string(int)>& name) : folder_(folder) {
        const std::time_t now = std::time(nullptr);
        for (int i = 0; i < 25; ++i) {
            const boost::filesystem::path path = folder / name(i);
            write_file(path, path.filename().string());
            boost::filesystem::last_write_time(path, now - (30 + i) * 24 * 60 * 60);
            files_[path.filename().string()] = path.filename().string();
        }
    }

    // Every earlier log is there with its text.
    bool untouched() const {
        for (const auto& [name, text] : files_) {
            if (read_file(folder_ / name) != text)
                return false;
        }
        return true;
    }

    // The text of the folder's other files, one after the other in name order.
    std::string new_text() const {
        std::map<std::string, std::string> others;
        for (boost::filesystem::directory_iterator it(folder_), end; it != end; ++it) {
            const std::string name = it->path().filename().string();
            if (!files_.count(name))
                others[name] = read_file(it->path());
        }
        std::string text;
        for (const auto& [name, file_text] : others)
            text += file_text;
        return text;
    }

private:
    boost::filesystem::path folder_;
    std::map<std::string, std::string> files_;
};

}  // namespace qmtest
