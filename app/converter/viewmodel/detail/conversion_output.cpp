#include "converter/viewmodel/detail/conversion_output.h"

#include <chrono>
#include <condition_variable>
#include <utility>

#include <QFile>

namespace ViewModel {
namespace detail {

namespace {

struct Pending {
    std::mutex mutex;
    std::condition_variable allEnded;
    int count = 0;
};

Pending& pending() {
    // Never destroyed: jobs may still end while the process exits.
    static Pending* const instance = new Pending;
    return *instance;
}

}  // namespace

ConversionOutput::ConversionOutput(QString path) : m_path(std::move(path)) {}

void ConversionOutput::jobEnded() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_ended)
        return;
    m_ended = true;
    if (!m_abandoned)
        return;
    QFile::remove(m_path);
    Pending& jobs = pending();
    std::lock_guard<std::mutex> pendingLock(jobs.mutex);
    if (--jobs.count == 0)
        jobs.allEnded.notify_all();
}

void ConversionOutput::abandon() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_abandoned)
        return;
    m_abandoned = true;
    if (m_ended) {
        QFile::remove(m_path);
        return;
    }
    Pending& jobs = pending();
    std::lock_guard<std::mutex> pendingLock(jobs.mutex);
    ++jobs.count;
}

bool ConversionOutput::waitForAbandonedJobs(int msecs) {
    Pending& jobs = pending();
    std::unique_lock<std::mutex> lock(jobs.mutex);
    return jobs.allEnded.wait_for(lock, std::chrono::milliseconds(msecs), [&jobs] { return jobs.count == 0; });
}

}  // namespace detail
}  // namespace ViewModel
