#pragma once
// The output file of one conversion, shared by its item and the job's callback
// on the worker thread. An item that goes away before its conversion ended
// abandons the output: the file is removed once the job has made its final
// report (the library closes the file before that report), so no truncated
// file stays under the final name. Shutdown waits, bounded, for such jobs.

#include <mutex>

#include <QString>

namespace ViewModel {
namespace detail {

class ConversionOutput {
public:
    explicit ConversionOutput(QString path);

    // The job's final report, on the worker thread.
    void jobEnded();
    // The item gives the output up, on its own thread; never blocks on the job.
    void abandon();

    // Waits until every abandoned job has ended and its output is gone; false
    // when `msecs` ran out first.
    static bool waitForAbandonedJobs(int msecs);

private:
    std::mutex m_mutex;
    const QString m_path;
    bool m_ended = false;
    bool m_abandoned = false;
};

}  // namespace detail
}  // namespace ViewModel
