#pragma once
// An exclusive lock that the kernel releases when its holder ends in any way,
// so a crashed holder never leaves it taken. Held on a file (flock), per user.

#include <QString>

namespace Base {

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum Result {
        Acquired,
        // A live process holds it (this one too, through another InstanceLock).
        Held,
        // The lock file cannot be opened: nobody can tell.
        Unavailable
    };

    // Takes the lock named `key` without waiting.
    Result tryLock(const QString& key);
    bool isLocked() const;

    // The lock file: in XDG_RUNTIME_DIR, else the temporary folder with the
    // user id in its name.
    static QString filePath(const QString& key);

private:
    int m_fd = -1;
};

}  // namespace Base
