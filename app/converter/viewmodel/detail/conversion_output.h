#pragma once
// The output file of one conversion, shared by its item and the job's callback
// on the worker thread. The file is made new under its name when the item
// starts the job, and the job is told its identity (device and inode), so that
// it writes into that very file. The folder is the user's choice and is
// reached as the system reaches it, links included; what is judged is the file
// at the name. Removing the output removes the name only while it still names
// that file: another file may have been put there since (a folder renamed into
// the output folder's place, a file renamed onto the name), and that one is
// nobody's output; it is left and logged. The identity outlives the run in the
// history, so a restored row removes by it as well.
//
// A job that does not finish leaves no output: the file is removed once the
// job has made its final report (the library closes the file before that
// report), so no truncated file stays under the final name. An item that goes
// away before its conversion ended abandons the output: the same happens
// whatever the job's end. Shutdown waits, bounded, for such jobs.

#include <memory>
#include <mutex>
#include <string>

#include <QString>

namespace ViewModel {
namespace detail {

class ConversionOutput {
public:
    // Makes the file at `path`, new; null when it cannot be made there, and
    // then `folderReached` tells whether its folder could be opened at all.
    static std::shared_ptr<ConversionOutput> reserve(const QString& path, bool* folderReached = nullptr);
    ~ConversionOutput();
    ConversionOutput(const ConversionOutput&) = delete;
    ConversionOutput& operator=(const ConversionOutput&) = delete;

    QString path() const;
    // The file's identity, for the conversion's parameters and the history.
    std::string identity() const;

    // The job's final report, on the worker thread.
    void jobEnded(bool finished);
    // The item gives the output up, on its own thread; never blocks on the job.
    void abandon();
    // Removes the file while its name still names it; true when it was removed.
    bool remove();
    // Removes the output of an earlier run at `path` while it is the file of
    // `identity`. A row written before identities were kept (`identity`
    // empty) is removed by its name only where no other user can change the
    // folder or the way to it, and only a regular file; true when removed.
    static bool removeEarlier(const QString& path, const std::string& identity);

    // Waits until every abandoned job has ended and its output is gone; false
    // when `msecs` ran out first.
    static bool waitForAbandonedJobs(int msecs);

private:
    ConversionOutput(QString path, int fd, std::string identity);
    // remove() with the lock held.
    bool removeFile();
    void closeFile();

    std::mutex m_mutex;
    const QString m_path;
    // Held while the job runs: the file's identity stays its own meanwhile.
    int m_fd;
    const std::string m_identity;
    bool m_ended = false;
    bool m_abandoned = false;
};

}  // namespace detail
}  // namespace ViewModel
