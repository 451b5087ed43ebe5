#pragma once
// The unpacking worker's side of the archive readers' callbacks: progress and
// error texts go to the manager's thread through `report` (dropped once the
// manager is gone), and the readers stop when the update is cancelled or the
// manager has gone.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <QString>

#include "lzmacxx/decode_delegate.h"
#include "minizipcxx/unzip_delegate.h"

namespace SoftwareUpdate {
namespace detail {

class DecompressReporter {
public:
    // (percent, error text): a progress report has an empty text, an error report percent 0.
    using Report = std::function<void(int, QString)>;

    // `cancelled` is set by the manager on cancel, reset and destruction.
    DecompressReporter(std::shared_ptr<const std::atomic<bool>> cancelled, bool automatic, Report report);

    // Automatic updates show no progress.
    void progress(double percent) const;
    bool interrupted() const;
    // Sent for automatic updates too.
    void error(const std::string& text) const;

private:
    std::shared_ptr<const std::atomic<bool>> m_cancelled;
    bool m_automatic;
    Report m_report;
};

class LzmaDecompressDelegate final : public quillmark::lzmacxx::DecodeDelegate {
public:
    explicit LzmaDecompressDelegate(const DecompressReporter& reporter) : m_reporter(reporter) {}

    void decodeProgress(double percent) override { m_reporter.progress(percent); }
    bool decodeCheckInterrupt() override { return m_reporter.interrupted(); }
    void decodeErrorMessage(const std::string& text) override { m_reporter.error(text); }

private:
    const DecompressReporter& m_reporter;
};

class ZipDecompressDelegate final : public quillmark::minizipcxx::UnzipDelegate {
public:
    explicit ZipDecompressDelegate(const DecompressReporter& reporter) : m_reporter(reporter) {}

    void unzipProgress(double percent) override { m_reporter.progress(percent); }
    bool unzipCheckInterrupt() override { return m_reporter.interrupted(); }
    void unzipErrorMessage(const std::string& text) override { m_reporter.error(text); }

private:
    const DecompressReporter& m_reporter;
};

}  // namespace detail
}  // namespace SoftwareUpdate
