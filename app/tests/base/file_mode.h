#pragma once
// The permission bits of files and folders, for the tests of who may read them.

#include <sys/stat.h>

#include <QFile>
#include <QString>

namespace basetest {

// The permission bits of what is at `path` (a link not followed); -1 when nothing is.
inline int modeOf(const QString& path) {
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

}  // namespace basetest
