#pragma once
// An exclusive lock that the kernel releases when its holder ends in any way,
// so a crashed holder never leaves it taken. Held on a file (flock), per user,
// in a folder that only the user can write to.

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
        // No private folder, or the lock file cannot be opened: nobody can tell.
        Unavailable
    };

    // Takes the lock named `key`, retrying for up to `waitMs` while it is held.
    Result tryLock(const QString& key, int waitMs = 0);
    void unlock();
    bool isLocked() const;

    // The lock file in channelFolder(); empty without one.
    static QString filePath(const QString& key);
    // Where the user's single-instance files live: XDG_RUNTIME_DIR, else a
    // folder in the user's cache folder. Either is used only when it is a real
    // folder owned by the user that nobody else may enter; empty otherwise.
    static QString channelFolder();
    // The user's name for `key` in that folder: the user id and a digest of the key.
    static QString fileName(const QString& key, const QString& suffix);

private:
    int m_fd = -1;
};

}  // namespace Base
