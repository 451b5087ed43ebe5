#pragma once
// The output file of one conversion, shared by its item and the job's callback
// on the worker thread. The file is made new under its name when the item
// starts the job, and the job is told its identity, so that it writes into
// that very file. Removing the output removes the name only while it still
// names that file: another file may have been put there since, and that one is
// nobody's output. The folder is reached from the root, following a link only
// where no other user could have placed it, when the file is made and each
// time it is removed: a folder another user replaced by a link to one of this
// user's folders is never written to or removed from.
//
// A job that does not finish leaves no output: the file is removed once the
// job has made its final report (the library closes the file before that
// report), so no truncated file stays under the final name. An item that goes
// away before its conversion ended abandons the output: the same happens
// whatever the job's end. Shutdown waits, bounded, for such jobs.

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>

#include <QString>

namespace ViewModel {
namespace detail {

class ConversionOutput {
public:
    // Makes the file at `path`, new; null when it cannot be made there.
    static std::shared_ptr<ConversionOutput> reserve(const QString& path);
    ~ConversionOutput();
    ConversionOutput(const ConversionOutput&) = delete;
    ConversionOutput& operator=(const ConversionOutput&) = delete;

    QString path() const;
    // The file's identity, for the conversion's parameters.
    std::string identity() const;

    // The job's final report, on the worker thread.
    void jobEnded(bool finished);
    // The item gives the output up, on its own thread; never blocks on the job.
    void abandon();
    // Removes the file while its name still names it; true when it was removed.
    bool remove();
    // Removes the output of an earlier run, known by its path only; true when
    // removed.
    static bool removeEarlier(const QString& path);

    // Waits until every abandoned job has ended and its output is gone; false
    // when `msecs` ran out first.
    static bool waitForAbandonedJobs(int msecs);

private:
    ConversionOutput(QString path, int fd, dev_t device, ino_t inode);
    // remove() with the lock held.
    bool removeFile();
    void closeFile();

    std::mutex m_mutex;
    const QString m_path;
    // Held while the job runs: the file's identity stays its own meanwhile.
    int m_fd;
    const std::string m_identity;
    const dev_t m_device;
    const ino_t m_inode;
    bool m_ended = false;
    bool m_abandoned = false;
};

}  // namespace detail
}  // namespace ViewModel
