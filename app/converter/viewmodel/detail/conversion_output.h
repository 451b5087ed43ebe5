#pragma once
// The output file of one conversion, shared by its item and the job's callback
// on the worker thread. The file is made new under its name when the item
// starts the job, and the job is told its identity, so that it writes into
// that very file. Removing the output removes the name only while it still
// names that file, and only where no other user may rename names in the
// folder: there a name checked may name another file a moment later, so the
// file is emptied through its descriptor and its name left.
//
// A job that does not finish leaves no output: the file is removed (emptied,
// where others may rename names) once the job has made its final report (the
// library closes the file before that report), so no truncated file stays
// under the final name. An item that goes away before its conversion ended
// abandons the output: the same happens whatever the job's end. Shutdown
// waits, bounded, for such jobs.

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>

#include <QByteArray>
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
    // In a folder where others may rename names, the file is emptied through
    // its descriptor instead and its name left.
    bool remove();
    // Removes the output of an earlier run, known by its path only; in a
    // folder where others may rename names, it is left. True when removed.
    static bool removeEarlier(const QString& path);

    // Waits until every abandoned job has ended and its output is gone; false
    // when `msecs` ran out first.
    static bool waitForAbandonedJobs(int msecs);

private:
    ConversionOutput(QString path, int fd, dev_t device, ino_t inode);
    // remove() with the lock held.
    bool removeFile();
    bool emptyFile(int folder, const QByteArray& name) const;
    bool isReservation(const struct stat& info) const;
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
